// SPDX-License-Identifier: MIT
// The page's folder as served, in headless Chromium (run by
// browser_test.sh): scripts/run-web serves the staged folder and nothing of
// the build, compressed and with cache headers (how soon its first frame
// comes on a slow phone is bench/page/first_frame_bench.sh's); a second
// visit runs offline; Save picture downloads blob-record's frame, Record a WebM of the
// canvas; a big mesh's reading is told; the web zip, unpacked and served isolated, runs the threaded
// build and opens an OBJ.

import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { parseArgs } from 'node:util';
import puppeteer from 'puppeteer-core';

import { check, finish, launchChromium, serve, sha256, test, until } from './browser.mjs';

const { values: arg } = parseArgs({ options: {
  chromium: { type: 'string' }, web: { type: 'string' }, work: { type: 'string' }, root: { type: 'string' },
  'blob-record': { type: 'string' }, 'png-frame-bytes': { type: 'string' }, 'blob-import': { type: 'string' },
  blobgen: { type: 'string' },
} });
const kFrames = 120;

const runWeb = await serve(path.join(arg.root, 'scripts/run-web'), [], { BLOB_WEB_PORT: '0' });
const browser = await launchChromium(puppeteer, arg.chromium);
const problems = [];
async function open(context, url) {
  const page = await context.newPage();
  await page.setViewport({ width: 800, height: 600 });
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`${url}: console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`${url}: ${e.stack}`));
  await page.goto(url);
  return page;
}

// A file the page downloads, into `folder`: resolves to its path once whole.
async function downloaded(page, folder, act) {
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder,
                                                  browserContextId: page.browserContext().id });
  await act();
  for (const end = Date.now() + 20000; Date.now() < end;) {
    const files = fs.readdirSync(folder);
    if (files.length === 1 && !files[0].endsWith('.crdownload')) return path.join(folder, files[0]);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`no download in ${folder}`);
}

await test('the staged folder', async () => {
  const want = ['blob.html', 'blob.x', 'import-worker.js', 'import.js', 'index-threads.js', 'index-threads.wasm',
                'index-threads.worker.js', 'index.html', 'index.js', 'index.wasm', 'service-worker.js'];
  const files = fs.readdirSync(arg.web).filter((f) => !f.endsWith('.gz')).sort();
  check(JSON.stringify(files) === JSON.stringify(want), 'the folder holds the page\'s files and nothing else', files.join(' '));
  for (const name of ['CMakeCache.txt', 'build.ninja', 'compile_commands.json', '.ninja_log', 'CMakeFiles/']) {
    const response = await fetch(`${runWeb}/${name}`);
    check(response.status === 404, `${name} is not served`, `${response.status}`);
  }
  // Compressed where asked, as application/wasm, kept and asked again.
  const wasm = await fetch(`${runWeb}/index.wasm`, { headers: { 'Accept-Encoding': 'gzip' } });
  const packed = Buffer.from(await wasm.arrayBuffer());  // fetch decodes it
  check(wasm.headers.get('content-encoding') === 'gzip' && wasm.headers.get('content-type') === 'application/wasm' &&
        wasm.headers.get('cache-control') === 'no-cache' && /Accept-Encoding/.test(wasm.headers.get('vary') ?? ''),
        'index.wasm compressed, as application/wasm, with its cache headers', JSON.stringify([...wasm.headers]));
  check(packed.equals(fs.readFileSync(path.join(arg.web, 'index.wasm'))), 'the compressed index.wasm is index.wasm');
  const gz = path.join(arg.web, 'index.wasm.gz');
  check(zlib.gunzipSync(fs.readFileSync(gz)).equals(fs.readFileSync(path.join(arg.web, 'index.wasm'))), 'index.wasm.gz is index.wasm');
  const plain = await fetch(`${runWeb}/index.wasm`, { headers: { 'Accept-Encoding': 'identity' } });
  check(!plain.headers.get('content-encoding') && Number(plain.headers.get('content-length')) === fs.statSync(path.join(arg.web, 'index.wasm')).size,
        'index.wasm as it is for a browser that takes no gzip');
  const again = await fetch(`${runWeb}/blob.x`, { headers: { 'If-Modified-Since': new Date(Date.now() + 60000).toUTCString() } });
  check(again.status === 304, 'a file not changed since is answered 304', `${again.status}`);
});

// A second visit with the network off runs the stock blob from the service
// worker's files.
await test('offline', async () => {
  const context = await browser.createBrowserContext();
  const page = await open(context, `${runWeb}/`);
  await until(page, () => blob.state === 'running' && blob.frames >= 10, 30);
  await until(page, async () => (await navigator.serviceWorker.ready).active !== null, 30);
  await page.setOfflineMode(true);
  await page.reload();
  await until(page, () => blob.state === 'running' && blob.frames >= 10, 30).catch(() => {});
  const seen = await page.evaluate(() => ({ state: window.blob?.state, frames: window.blob?.frames, kept: navigator.serviceWorker.controller !== null }));
  check(seen.state === 'running' && seen.frames >= 10 && seen.kept, 'offline, a reload runs the stock blob', JSON.stringify(seen));
  await context.close();
});

// Save picture on frame kFrames: blob-record's PNG of that frame, pixel for
// pixel and colour for colour. Record: a WebM whose frames are the canvas's.
await test('save picture and record', async () => {
  const folder = path.join(arg.work, 'record');
  fs.mkdirSync(path.join(folder, 'frames'), { recursive: true });
  fs.copyFileSync(path.join(arg.web, 'blob.x'), path.join(folder, 'blob.x'));
  execFileSync(arg['blob-record'], ['--frames', String(kFrames), '--png', 'frames'], { cwd: folder, stdio: 'pipe' });
  const bytesOf = (png) => {
    const out = `${png}.bytes`;
    execFileSync(arg['png-frame-bytes'], [png, out]);
    return fs.readFileSync(out);
  };
  const recorded = bytesOf(path.join(folder, 'frames', `frame-${String(kFrames).padStart(4, '0')}.png`));

  const context = await browser.createBrowserContext();
  const page = await open(context, `${runWeb}/?frames=${kFrames}`);
  await until(page, () => blob.state === 'ended', 60);
  const saved = await downloaded(page, path.join(arg.work, 'saved'), () => page.click('#save'));
  check(path.basename(saved) === `blob-frame-${String(kFrames).padStart(4, '0')}.png`, 'Save picture names the frame', saved);
  check(bytesOf(saved).equals(recorded), `Save picture: frame ${kFrames} as blob-record --png writes it`);
  await page.close();

  const live = await open(context, `${runWeb}/`);
  await until(live, () => blob.state === 'running' && blob.frames >= 10, 30);
  const webm = await downloaded(live, path.join(arg.work, 'webm'), async () => {
    await live.click('#record');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await live.click('#record');
  });
  const bytes = fs.readFileSync(webm);
  check(bytes.subarray(0, 4).equals(Buffer.from([0x1a, 0x45, 0xdf, 0xa3])), 'Record downloads a WebM', path.basename(webm));
  // Played back on a page of its own (the page's policy allows no media):
  // the canvas's size, with something drawn.
  const view = await live.$eval('#view', (e) => ({ width: e.width, height: e.height }));
  const player = await context.newPage();
  const played = await player.evaluate(async (data) => {
    const video = document.createElement('video');
    video.muted = true;
    video.src = URL.createObjectURL(new Blob([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], { type: 'video/webm' }));
    await new Promise((resolve, reject) => { video.onloadeddata = resolve; video.onerror = () => reject(new Error('not playable')); });
    const canvas = new OffscreenCanvas(video.videoWidth, video.videoHeight);
    const context = canvas.getContext('2d');
    // The brightest of the frames played in half a second.
    let brightest = 0;
    await video.play();
    for (const end = performance.now() + 500; performance.now() < end && !video.ended;) {
      await new Promise((resolve) => video.requestVideoFrameCallback(resolve));
      context.drawImage(video, 0, 0);
      const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
      for (let i = 0; i < rgba.length; i += 4) brightest = Math.max(brightest, rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    return { width: video.videoWidth, height: video.videoHeight, brightest, lit: brightest > 64 };
  }, bytes.toString('base64'));
  Object.assign(played, { viewWidth: view.width, viewHeight: view.height });
  check(played.width === played.viewWidth && played.height === played.viewHeight && played.lit,
        'the WebM plays the canvas\'s picture', JSON.stringify(played));
  await context.close();
});

// A big .x file: the status says how much of it is read until its first
// frame, then names it.
await test('reading a big mesh', async () => {
  const big = path.join(arg.work, 'big-150k.x');
  execFileSync(arg.blobgen, ['--triangles', '150000', '--seed', '5', '--output', big]);
  const context = await browser.createBrowserContext();
  const page = await open(context, `${runWeb}/`);
  await until(page, () => blob.state === 'running' && blob.frames >= 5, 30);
  await page.evaluate(() => {
    window.said = [];
    const status = document.getElementById('status');
    new MutationObserver(() => said.push(status.textContent)).observe(status, { childList: true, characterData: true, subtree: true });
  });
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  await chooser.accept([big]);
  await until(page, () => blob.state === 'running' && blob.frames >= 2 &&
                          document.getElementById('status').textContent.startsWith('big-150k.x.'), 60).catch(() => {});
  const said = await page.evaluate(() => said);
  check(said.some((text) => /^Reading big-150k\.x: \d+ % of \d+ MB…$/.test(text)) && said.at(-1).startsWith('big-150k.x.'),
        'a big mesh: its reading told, then its name', said.join(' | '));
  await context.close();
});

// The web zip, unpacked and served isolated with a big blob.x: the threaded
// build runs; an OBJ opens as native blob-import makes it.
await test('the web zip', async () => {
  const out = path.join(arg.work, 'packages');
  const made = spawnSync(path.join(arg.root, 'scripts/package'), ['web'], { env: { ...process.env, BLOB_PACKAGE_OUT: out }, encoding: 'utf8' });
  if (!check(made.status === 0, 'scripts/package web', made.stderr)) return;
  const zip = fs.readdirSync(out).find((f) => f.endsWith('-web.zip'));
  const unpacked = path.join(arg.work, 'unpacked');
  execFileSync('unzip', ['-q', path.join(out, zip), '-d', unpacked]);
  const folder = path.join(unpacked, fs.readdirSync(unpacked)[0]);
  check(fs.readFileSync(path.join(folder, 'README.txt'), 'utf8').includes('Cross-Origin-Embedder-Policy'), 'the zip has its README');
  fs.rmSync(path.join(folder, 'blob.x.gz'));
  execFileSync(arg.blobgen, ['--triangles', '40000', '--seed', '3', '--output', path.join(folder, 'blob.x')]);
  const obj = path.join(arg.work, 'cube.obj');
  fs.writeFileSync(obj, ['v -1 -1 -1', 'v 1 -1 -1', 'v 1 1 -1', 'v -1 1 -1', 'v -1 -1 1', 'v 1 -1 1', 'v 1 1 1', 'v -1 1 1',
                         'f 1 4 3 2', 'f 5 6 7 8', 'f 1 2 6 5', 'f 3 4 8 7', 'f 2 3 7 6', 'f 1 5 8 4'].join('\n') + '\n');
  const nativeFolder = path.join(arg.work, 'native');
  fs.mkdirSync(nativeFolder);
  execFileSync(arg['blob-import'], ['-o', path.join(nativeFolder, 'blob.x'), obj], { stdio: 'pipe' });
  const want = sha256(fs.readFileSync(path.join(nativeFolder, 'blob.x')));

  const isolated = await serve('python3', ['-u', path.join(arg.root, 'web/serve_page.py'), '0', folder]);
  const context = await browser.createBrowserContext();
  const page = await open(context, `${isolated}/`);
  await until(page, () => blob.state === 'running' && blob.frames >= 5, 60);
  const threads = await page.evaluate(() => ({ isolated: crossOriginIsolated, workers: typeof PThread === 'undefined' ? 0 : PThread.runningWorkers.length }));
  check(threads.isolated && threads.workers >= 1, 'the zip served isolated runs the threaded build', JSON.stringify(threads));
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  await chooser.accept([obj]);
  await until(page, () => blob.state === 'running' && document.getElementById('status').textContent.startsWith('cube.obj: '), 60)
    .catch(() => {});
  const sha = await (await until(page, () => blob.state === 'running' && blob.mesh_sha256, 20).catch(() => null))?.jsonValue();
  check(sha === want, 'the zip\'s page opens an OBJ as blob-import makes it',
        `${sha}, want ${want}: ${await page.$eval('#status', (e) => e.textContent)}`);
  await context.close();
});

check(problems.length === 0, 'no console errors on any page', problems.join('\n  '));
await browser.close();
finish();
