// SPDX-License-Identifier: MIT
// The web page in headless Chromium (run by browser_test.sh). The page and
// test folders, each with its own blob.x, are served on 127.0.0.1; frames
// are read once inside the page (a SHA-256 of the 64,000 indices and the
// 768 DAC values, and one of the canvas's pixels) and compared with the
// frames blob-record writes for the same mesh. A frame that differs is
// written out beside the expected one as NAME-actual.png.

import { spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import puppeteer from 'puppeteer-core';

import { check, finish, launchChromium, serve, sha256, test, until } from './browser.mjs';

const { values: arg } = parseArgs({ options: {
  chromium: { type: 'string' }, web: { type: 'string' }, work: { type: 'string' }, root: { type: 'string' },
  'blob-record': { type: 'string' }, 'png-frame-bytes': { type: 'string' }, out: { type: 'string' },
} });
const kFrames = 300;
const out = arg.out ?? path.join(process.cwd(), 'web-page-test');
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

// The meshes: the stock one, the regression fixtures, and broken ones whose
// messages the text screen must show.
const root = arg.root;
const regression = path.join(root, 'tests/regression');
const drawn = [['stock', path.join(root, 'tests', 'stock', 'blob.x')],
  ...fs.readdirSync(regression).filter((f) => f.endsWith('.x')).map((f) => [path.basename(f, '.x'), path.join(regression, f)])];
const corpus = path.join(root, 'tests/fuzz/corpus/load_mesh');
const broken = [['four-corners', path.join(corpus, 'four-corners.x')],
                ['index-past-end', path.join(corpus, 'index-past-end.x')],
                ['missing', null]];

// The site: a folder per mesh with the page's files and that mesh as blob.x.
const site = path.join(arg.work, 'site');
function makeFolder(name, mesh) {
  const folder = path.join(site, name);
  fs.mkdirSync(folder, { recursive: true });
  for (const file of ['index.html', 'index.js', 'index.wasm', 'service-worker.js']) fs.symlinkSync(path.join(arg.web, file), path.join(folder, file));
  if (mesh) fs.copyFileSync(mesh, path.join(folder, 'blob.x'));
}
fs.copyFileSync(path.join(root, 'tests/host/screen_filling_ball.x'), path.join(arg.work, 'ball.x'));
for (const [name, mesh] of [...drawn, ...broken, ['ball', path.join(arg.work, 'ball.x')]]) makeFolder(name, mesh);

// What blob-record gives for each mesh: frame kFrames's bytes, and the output.
function record(name, mesh, frames) {
  const folder = path.join(arg.work, 'record', name);
  fs.mkdirSync(path.join(folder, 'frames'), { recursive: true });
  if (mesh) fs.copyFileSync(mesh, path.join(folder, 'blob.x'));
  // Exit status 1 where the reader wrote a message, the frames written all the same.
  const run = spawnSync(arg['blob-record'], ['--frames', String(frames), '--png', 'frames'], { cwd: folder, encoding: 'latin1' });
  const output = run.stdout;
  if (run.status !== (output === '' ? 0 : 1)) throw new Error(`blob-record on ${name}: status ${run.status}: ${run.stderr}`);
  const png = path.join(folder, 'frames', `frame-${String(frames).padStart(4, '0')}.png`);
  const bytesFile = path.join(folder, 'frame.bytes');
  execFileSync(arg['png-frame-bytes'], [png, bytesFile]);
  const bytes = fs.readFileSync(bytesFile);
  const pixels = bytes.subarray(0, 64000), dac = bytes.subarray(64000);
  const widen = (v) => (v << 2) | (v >> 4);
  const rgba = Buffer.alloc(64000 * 4);
  for (let i = 0; i < 64000; i++) {
    const c = pixels[i] * 3;
    rgba.set([widen(dac[c]), widen(dac[c + 1]), widen(dac[c + 2]), 255], i * 4);
  }
  return { output, png, frame: sha256(bytes), canvas: sha256(rgba) };
}
const expected = Object.fromEntries(drawn.map(([name, mesh]) => [name, record(name, mesh, kFrames)]));
const expectedOutput = Object.fromEntries(broken.map(([name, mesh]) => [name, record(name, mesh, 5).output]));

// The test folders, and the page as scripts/run-web serves it.
const base = await serve('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site]);
const runWeb = await serve(path.join(root, 'scripts/run-web'), [], { BLOB_WEB_PORT: '0' });

const browser = await launchChromium(puppeteer, arg.chromium);

// Every console error (a breach of the page's Content-Security-Policy among
// them), page error and failed request, by page; `quiet` pages are meant to
// fail and only say so in their status line.
const problems = [];
async function open(url, viewport = { width: 800, height: 600 }, { quiet = false, before = null } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (before) await before(page);
  const expectedMiss = (where) => where.endsWith('/missing/blob.x');  // the missing mesh's 404
  if (!quiet) {
    page.on('console', (m) => {
      if (m.type() === 'error' && !expectedMiss(m.location()?.url ?? '')) problems.push(`${url}: console: ${m.text()}`);
    });
    page.on('pageerror', (e) => problems.push(`${url}: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`${url}: request failed: ${r.url()}`));
    page.on('response', (r) => { if (r.status() >= 400 && !expectedMiss(r.url())) problems.push(`${url}: ${r.status()} ${r.url()}`); });
  }
  await page.goto(url);
  return page;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The picture the page keeps (indices and DAC values) and the canvas's, read once.
async function pictureOf(page) {
  return page.evaluate(async () => {
    const hex = async (bytes) => [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
      .map((b) => b.toString(16).padStart(2, '0')).join('');
    const frame = new Uint8Array(64000 + 768);
    frame.set(HEAPU8.subarray(Module._blob_pixels(), Module._blob_pixels() + 64000));
    frame.set(HEAPU8.subarray(Module._blob_palette(), Module._blob_palette() + 768), 64000);
    const screen = document.getElementById('screen');
    const canvas = screen.getContext('2d').getImageData(0, 0, 320, 200).data;
    return { frame: await hex(frame), canvas: await hex(canvas), png: screen.toDataURL('image/png') };
  });
}

async function sameFrame(page, name, what) {
  const picture = await pictureOf(page);
  const want = expected[name];
  const ok = check(picture.frame === want.frame && picture.canvas === want.canvas, `${what}: frame ${kFrames} as blob-record's`,
    `see ${want.png} and its -actual.png`);
  if (!ok) fs.writeFileSync(want.png.replace(/\.png$/, '-actual.png'), Buffer.from(picture.png.split(',')[1], 'base64'));
}

const state = (page) => page.evaluate(() => ({ state: blob.state, frames: blob.frames, output: blob.output }));
const statusOf = (page) => page.$eval('#status', (e) => e.textContent);
const focused = (page) => page.evaluate(() => document.activeElement?.id ?? '');
async function running(page, what) { check((await state(page)).state === 'running', `${what}: the program still runs`); }

// The visible picture shows #screen: each of its whole-number blocks holds
// the colour of its pixel of #screen.
async function pictureInView(page) {
  return page.evaluate(() => {
    const view = document.getElementById('view'), screen = document.getElementById('screen');
    if (!view.checkVisibility()) return 'the picture is hidden';
    const across = view.width / 320, down = view.height / 200;
    const shown = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
    const kept = screen.getContext('2d').getImageData(0, 0, 320, 200).data;
    for (let y = 0; y < 200; y++) {
      for (let x = 0; x < 320; x++) {
        const at = ((y * down + (down >> 1)) * view.width + x * across + (across >> 1)) * 4, want = (y * 320 + x) * 4;
        for (let c = 0; c < 4; c++) if (shown[at + c] !== kept[want + c]) return `pixel ${x},${y} differs`;
      }
    }
    return 'same';
  });
}

// ?frames=300 on every mesh: the same frames and output as blob-record.
await test('?frames on the meshes', async () => {
  for (const [name] of drawn) {
    const page = await open(`${base}/${name}/?frames=${kFrames}`);
    await until(page, () => blob.state === 'ended', 60);
    const run = await state(page);
    check(run.frames === kFrames, `${name}: ${kFrames} frames presented`, `got ${run.frames}`);
    check(run.output === expected[name].output, `${name}: the output as blob-record's`, JSON.stringify(run.output));
    await sameFrame(page, name, name);
    check(await pictureInView(page) === 'same', `${name}: frame ${kFrames} on the visible picture`, await pictureInView(page));
    await page.close();
  }
});

// A broken or missing blob.x: in virtual time the output is blob-record's
// and frame 5 (black) stays in view; in real time the reader's message is
// in the status line while the program still runs (within half a second of
// opening the file), and on the text screen after the end.
await test('broken meshes', async () => {
  for (const [name] of broken) {
    const page = await open(`${base}/${name}/?frames=5`);
    await until(page, () => blob.state === 'ended', 30);
    const run = await state(page);
    check(expectedOutput[name] !== '' && run.output === expectedOutput[name], `${name}: the output as blob-record's`,
          `want ${JSON.stringify(expectedOutput[name])}, got ${JSON.stringify(run.output)}`);
    check(await pictureInView(page) === 'same', `${name}: frame 5 on the visible picture`);
    await page.close();
  }
  const said = (name) => expectedOutput[name].trim().split('\n')[0];
  const page = await open(`${runWeb}/`);
  await until(page, () => blob.state === 'running' && blob.frames >= 10, 20);
  for (const [name, mesh] of broken.filter(([, mesh]) => mesh)) {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
    const opened = Date.now();
    await chooser.accept([mesh]);
    await until(page, (text) => blob.state === 'running' && document.getElementById('status').textContent.includes(text), 5, said(name))
      .catch(() => {});
    const took = Date.now() - opened;
    const shown = await statusOf(page);
    check(shown.includes(said(name)) && (await state(page)).state === 'running' && took <= 500,
          `${name}: the reader's message in the status within 0.5 s, the program still running`, `${took} ms: ${shown}`);
  }
  await page.keyboard.press('x');
  await until(page, () => blob.state === 'ended', 5);
  const last = broken.filter(([, mesh]) => mesh).at(-1)[0];
  const screen = await page.$eval('#text-screen', (e) => ({ text: e.textContent, visible: e.checkVisibility() }));
  check(screen.visible && screen.text === expectedOutput[last], `${last}: the text screen shows the reader's message after the end`,
        JSON.stringify(screen));
  await page.close();

  const missing = await open(`${base}/missing/`);
  await until(missing, (text) => blob.state === 'running' && document.getElementById('status').textContent.includes(text), 10, said('missing'))
    .catch(() => {});
  check((await statusOf(missing)).includes(said('missing')), 'missing: "Unable to open" in the status while the program runs',
        await statusOf(missing));
  await missing.close();
});

// On the page scripts/run-web serves, a key, a click and a tap each end a
// run in real time; modifiers alone do not; Run again starts another.
await test('key, click, tap', async () => {
  const page = await open(`${runWeb}/`, { width: 800, height: 600, hasTouch: true });
  const ends = [['a key', () => page.keyboard.press('x')],
                ['a click', () => page.mouse.click(400, 250)],
                ['a tap', () => page.touchscreen.tap(400, 250)]];
  for (const [how, act] of ends) {
    await until(page, () => blob.state === 'running' && blob.frames >= 10, 20);
    if (how === 'a key') {
      await page.keyboard.press('Shift');
      await page.keyboard.press('Control');
      await sleep(200);
      check((await state(page)).state === 'running', 'Shift or Ctrl alone does not end the program');
    }
    await act();
    await until(page, () => blob.state === 'ended', 5);
    check(await page.$eval('#ended', (e) => e.checkVisibility()), `after ${how}: the page says the program ended`);
    await page.click('#run-again');
  }
  await page.close();
});

// A file opened through the page (the file button, then a drop) is the one drawn.
await test('opened files', async () => {
  const page = await open(`${base}/stock/?frames=${kFrames}`);
  await until(page, () => blob.state === 'ended', 60);
  const [first, second] = drawn.filter(([name]) => name !== 'stock');
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  // A run in virtual time may start and end between two polls: the status
  // line names the mesh of the run that ended.
  const endedOn = (file) => until(page, (name) => blob.state === 'ended' &&
    document.getElementById('status').textContent.startsWith(`${name}: ended`), 60, file);
  await chooser.accept([first[1]]);
  await endedOn(path.basename(first[1]));
  await sameFrame(page, first[0], `${first[0]} opened with the file button`);

  const bytes = fs.readFileSync(second[1]).toString('base64');
  await page.evaluate((data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], 'dropped.x'));
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, bytes);
  await endedOn('dropped.x');
  await sameFrame(page, second[0], `${second[0]} dropped on the page`);
  await page.close();
});

// The rate in real time on the page scripts/run-web serves, measured inside
// the page over 5 s.
await test('rate', async () => {
  const page = await open(`${runWeb}/`);
  await until(page, () => blob.state === 'running' && blob.frames >= 10, 20);
  const rate = await page.evaluate(async () => {
    const f0 = blob.frames, t0 = performance.now();
    await new Promise((resolve) => setTimeout(resolve, 5000));
    return (blob.frames - f0) / ((performance.now() - t0) / 1000);
  });
  console.log(`rate: ${rate.toFixed(2)} frames a second`);
  check(Math.abs(rate - 70.086) <= 1, 'the rate over 5 s is 70 ± 1 frames a second', `got ${rate}`);

  // Hidden behind another tab for 2 s the program stops; back in front it
  // goes on at 70 a second, not making up the 140 frames it missed.
  const framesNow = () => page.evaluate(() => blob.frames);
  const other = await browser.newPage();
  await other.bringToFront();
  const hidden = await framesNow();
  await sleep(2000);
  const hiddenFrames = (await framesNow()) - hidden;
  check(await page.evaluate(() => document.hidden), 'the page behind another tab is hidden');
  check(hiddenFrames <= 2, 'a hidden page pauses the program', `${hiddenFrames} frames in 2 s`);
  await page.bringToFront();
  await other.close();
  const shown = await framesNow();
  await sleep(1000);
  const shownFrames = (await framesNow()) - shown;
  check(shownFrames >= 55 && shownFrames <= 80, 'back in front the program goes on without catching up',
        `${shownFrames} frames in 1 s`);
  await page.close();
});

// At 1280 x 960 the picture (a mesh that fills the screen) is 4:3, as large
// as the stage allows, centred, black around; on a phone it fits too and the
// buttons can be reached.
await test('screenshot', async () => {
  for (const viewport of [{ width: 1280, height: 960 }, { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 }]) {
    const size = `${viewport.width}x${viewport.height}`;
    const page = await open(`${base}/ball/`, viewport);
    await until(page, () => blob.state === 'running' && blob.frames >= 10, 20);
    const shot = await page.screenshot({ encoding: 'base64' });
    fs.writeFileSync(path.join(out, `page-${size}.png`), Buffer.from(shot, 'base64'));
    const seen = await page.evaluate(async (data) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const { data: rgba } = context.getImageData(0, 0, image.width, image.height);
      const stage = document.getElementById('stage').getBoundingClientRect();
      const scale = image.width / window.innerWidth;
      // The lit part of the stage: the picture of a mesh that fills it.
      let left = image.width, right = -1, top = image.height, bottom = -1;
      for (let y = 0; y < Math.floor(stage.height * scale); y++) {
        for (let x = 0; x < image.width; x++) {
          const i = (y * image.width + x) * 4;
          if (rgba[i] + rgba[i + 1] + rgba[i + 2] > 30) {
            left = Math.min(left, x); right = Math.max(right, x); top = Math.min(top, y); bottom = Math.max(bottom, y);
          }
        }
      }
      const buttons = [...document.querySelectorAll('#toolbar button:not([hidden])')].map((b) => b.getBoundingClientRect());
      return { width: right - left + 1, height: bottom - top + 1, left, top, scale,
               stageWidth: stage.width * scale, stageHeight: stage.height * scale,
               buttonsInside: buttons.every((r) => r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight && r.height >= 32) };
    }, shot);
    const ratio = seen.width / seen.height;
    check(Math.abs(ratio - 4 / 3) < 0.01, `${size}: the picture is 4:3`, JSON.stringify(seen));
    check(Math.abs(seen.width - Math.min(seen.stageWidth, seen.stageHeight * 4 / 3)) <= 2 * seen.scale,
          `${size}: the picture is as large as the stage allows`, JSON.stringify(seen));
    check(Math.abs(seen.left * 2 + seen.width - seen.stageWidth) <= 2 * seen.scale &&
          Math.abs(seen.top * 2 + seen.height - seen.stageHeight) <= 2 * seen.scale, `${size}: the picture is centred`, JSON.stringify(seen));
    check(seen.buttonsInside, `${size}: the buttons are on the screen and large enough to tap`);
    await page.close();
  }
});

// The keyboard works the page's controls while the program runs: Tab and
// Shift+Tab move the focus, what is typed into the importer's options is
// theirs, Enter and Space work the focused control, the browser's shortcuts
// are the browser's. Any other key ends the program and
// the focus goes to Run again; the Space that ended it does not run it again.
await test('keyboard', async () => {
  const page = await open(`${runWeb}/`);
  await until(page, () => blob.state === 'running' && blob.frames >= 10, 20);
  for (const [keys, want] of [[['Tab'], 'open'], [['Tab'], 'up'], [['Tab'], 'max-triangles'], [['Tab'], 'play'],
                              [['Tab'], 'save'], [['Tab'], 'record'], [['Tab'], 'full-screen'], [['Shift', 'Tab'], 'record'],
                              [['Shift', 'Tab'], 'save'], [['Shift', 'Tab'], 'play'], [['Shift', 'Tab'], 'max-triangles'],
                              [['7'], 'max-triangles'], [['Shift', 'Tab'], 'up'], [['ArrowDown'], 'up'],
                              [['Shift', 'Tab'], 'open'], [['Control', 'a'], 'open']]) {
    for (const key of keys) await page.keyboard.down(key);
    for (const key of [...keys].reverse()) await page.keyboard.up(key);
    check(await focused(page) === want, `${keys.join('+')}: the focus on #${want}`, `on #${await focused(page)}`);
    await running(page, keys.join('+'));
  }
  // Enter on the open button opens the file chooser (once puppeteer has
  // begun to catch it, which a key press can outrun).
  const choosing = page.waitForFileChooser({ timeout: 10000 });
  await sleep(200);
  await page.keyboard.press('Enter');
  await (await choosing).cancel();
  await running(page, 'Enter on the open button');
  // Space on Pause holds the picture, and again lets it go on.
  await page.focus('#play');
  await page.keyboard.press(' ');
  const held = (await state(page)).frames;
  await sleep(300);
  check((await state(page)).frames - held <= 1 && await page.$eval('#play', (e) => e.textContent) === 'Play',
        'Space on Pause holds the picture');
  await page.keyboard.press(' ');
  await until(page, (n) => blob.frames > n + 5, 5, held);
  await running(page, 'Space on Pause and Play');
  if (await page.$eval('#full-screen', (e) => !e.hidden)) {
    await page.focus('#full-screen');
    await page.keyboard.press(' ');
    await until(page, () => document.fullscreenElement !== null, 3).catch(() => {});
    check(await page.evaluate(() => document.fullscreenElement !== null), 'Space on "Full screen" goes full screen');
    await page.keyboard.press('Enter');
    await until(page, () => document.fullscreenElement === null, 3).catch(() => {});
    check(await page.evaluate(() => document.fullscreenElement === null), 'Enter on "Leave full screen" leaves it');
    await running(page, 'Space and Enter on "Full screen"');
  }
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.down(' ');
  await until(page, () => blob.state === 'ended', 5);
  check(await focused(page) === 'run-again', 'the end puts the focus on Run again', `on #${await focused(page)}`);
  await page.keyboard.up(' ');
  await sleep(300);
  check((await state(page)).state === 'ended', 'the Space that ended the program does not run it again');
  await page.keyboard.press('Enter');
  await until(page, () => blob.state === 'running', 5);
  await until(page, () => blob.frames >= 5, 10);
  await page.keyboard.press('Escape');
  await until(page, () => blob.state === 'ended', 5);
  await page.close();
});

// axe-core finds nothing while the program runs, after its end, nor on a phone.
const axeSource = fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), 'node_modules/axe-core/axe.min.js'), 'utf8');
async function axeViolations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => (await axe.run(document, { resultTypes: ['violations'] })).violations
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
}
await test('axe', async () => {
  for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 }]) {
    const page = await open(`${runWeb}/`, viewport);
    await until(page, () => blob.state === 'running' && blob.frames >= 10, 20);
    const whileRunning = await axeViolations(page);
    check(whileRunning.length === 0, `${viewport.width}: no axe violations while running`, whileRunning.join('\n  '));
    await page.keyboard.press('x');
    await until(page, () => blob.state === 'ended', 5);
    const afterEnd = await axeViolations(page);
    check(afterEnd.length === 0, `${viewport.width}: no axe violations after the end`, afterEnd.join('\n  '));
    await page.close();
  }
});

// With reduced motion the first frame waits for Play.
await test('reduced motion', async () => {
  const page = await open(`${runWeb}/`, undefined,
    { before: (p) => p.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]) });
  // Play may come a moment after the first frame on a busy machine; frames
  // must still stop at the first.
  await until(page, () => blob.state === 'running' && blob.frames >= 1 &&
                          document.getElementById('play').checkVisibility(), 20);
  await sleep(500);
  const play = await page.$eval('#play', (e) => ({ text: e.textContent, visible: e.checkVisibility() }));
  check((await state(page)).frames === 1 && play.visible && play.text === 'Play', 'reduced motion: the first frame held, Play shown',
        JSON.stringify({ ...play, frames: (await state(page)).frames }));
  check(await pictureInView(page) === 'same', 'reduced motion: the first frame in view');
  const told = await page.evaluate(() => ({ status: document.getElementById('status').textContent,
                                            label: document.getElementById('view').getAttribute('aria-label') }));
  check(/reduced motion: Play starts it/.test(told.status) && /blob\.x, still$/.test(told.label),
        'reduced motion: the status says why the picture is still, its label that it is', JSON.stringify(told));
  await page.click('#play');
  await until(page, () => blob.frames >= 20, 5);
  await running(page, 'after Play');
  const label = await page.$eval('#view', (e) => e.getAttribute('aria-label'));
  check(/blob\.x, turning$/.test(label), 'after Play: the picture\'s label says it turns', label);
  await page.close();
});

// Files of zeros (sparse) are read no further than the reader goes, past
// 2 GB and 4 GB as below: the reader's message, with the JS heap and the
// wasm memory grown by less than 64 MB.
await test('big files', async () => {
  const page = await open(`${runWeb}/`);
  await until(page, () => blob.state === 'running' && blob.frames >= 10, 20);
  const heap = async () => (await page.metrics()).JSHeapUsedSize;
  const wasm = () => page.evaluate(() => HEAPU8.length);
  for (const [name, size] of [['zeros-1GB.x', 2 ** 30], ['zeros-5GB.x', 5 * 2 ** 30]]) {
    const zeros = path.join(arg.work, name);
    fs.closeSync(fs.openSync(zeros, 'w'));
    fs.truncateSync(zeros, size);
    const heapBefore = await heap(), wasmBefore = await wasm();
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
    await chooser.accept([zeros]);
    await until(page, (file) => blob.state === 'running' && blob.output === 'Invalid object!\n' &&
                                document.getElementById('status').textContent.startsWith(file), 20, name);
    const grown = { heap: (await heap()) - heapBefore, wasm: (await wasm()) - wasmBefore };
    console.log(`${name}: JS heap grew ${(grown.heap / 2 ** 20).toFixed(1)} MB, wasm memory ${(grown.wasm / 2 ** 20).toFixed(1)} MB`);
    check(grown.heap < 64 * 2 ** 20 && grown.wasm < 64 * 2 ** 20, `${name}: memory grows by less than 64 MB`, JSON.stringify(grown));
    check((await statusOf(page)).includes(`${name}: Invalid object!`), `${name}: the reader's message in the status`);
    fs.rmSync(zeros);
  }
  await page.close();
});

// The text screen holds 25 rows of 80 columns.
await test('text screen', async () => {
  for (const viewport of [{ width: 800, height: 600 }, { width: 390, height: 844, isMobile: true, deviceScaleFactor: 3 }]) {
    const page = await open(`${base}/stock/?frames=1`, viewport);
    await until(page, () => blob.state === 'ended', 20);
    const fits = await page.evaluate(() => {
      const screen = document.getElementById('text-screen');
      screen.hidden = false;
      screen.textContent = Array.from({ length: 25 }, (_, row) => String(row % 10).repeat(80)).join('\n');
      return screen.scrollHeight <= screen.clientHeight && screen.scrollWidth <= screen.clientWidth;
    });
    check(fits, `${viewport.width}: 25 rows of 80 columns fit the text screen`);
    await page.close();
  }
});

// What stops the page, each in one sentence, the controls off: no
// WebAssembly, index.html opened from disk, no index.wasm, a run that
// fails. None shows emscripten's words.
await test('failures', async () => {
  makeFolder('no-wasm', path.join(root, 'tests/stock/blob.x'));
  fs.rmSync(path.join(site, 'no-wasm', 'index.wasm'));
  const noWebAssembly = (page) => page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  // The run fails as a trap in the program would: blob_run throws.
  const failingRun = (page) => page.evaluateOnNewDocument(() => {
    let module;
    Object.defineProperty(window, 'Module', { configurable: true, get: () => module, set: (value) => {
      if (value === module) return;
      module = value;
      Object.defineProperty(module, '_blob_run', { get: () => () => { throw new WebAssembly.RuntimeError('unreachable'); }, set() {} });
    } });
  });
  for (const [what, url, before, sentence] of [
    ['no WebAssembly', `${base}/stock/`, noWebAssembly, /cannot run WebAssembly/],
    ['index.html from disk', `file://${path.join(arg.web, 'index.html')}`, null, /open blob\.html instead, or serve this folder/],
    ['no index.wasm', `${base}/no-wasm/`, null, /could not be loaded/],
    ['a failing run', `${base}/stock/`, failingRun, /stopped unexpectedly/]]) {
    const page = await open(url, undefined, { quiet: true, before });
    await until(page, () => blob.state === 'failed', 10).catch(() => {});
    const seen = await page.evaluate(() => ({ state: blob.state, status: document.getElementById('status').textContent,
      enabled: [...document.querySelectorAll('button')].filter((b) => !b.disabled).map((b) => b.id) }));
    check(seen.state === 'failed' && sentence.test(seen.status) && !/abort|emscripten|wasm binary|undefined/i.test(seen.status) &&
          seen.enabled.length === 0, `${what}: one sentence, the buttons off`, JSON.stringify(seen));
    await page.close();
  }
});

// Without JavaScript the page says what it needs, and shows no button.
await test('no JavaScript', async () => {
  const page = await open(`${base}/stock/`, undefined, { before: (p) => p.setJavaScriptEnabled(false) });
  const shown = [];
  const walk = (node) => { shown.push(`${node.role}: ${node.name}`); (node.children ?? []).forEach(walk); };
  walk(await page.accessibility.snapshot());
  check(shown.some((line) => /turn JavaScript on/.test(line)) && !shown.some((line) => line.startsWith('button')),
        'without JavaScript: the noscript sentence, no buttons', shown.join('\n  '));
  await page.close();
});

// Each page carries its Content-Security-Policy (the console errors above
// include any breach of it).
await test('content security policy', async () => {
  for (const url of [`${runWeb}/`, `file://${path.join(arg.web, 'blob.html')}?frames=1`]) {
    const page = await open(url);
    await until(page, () => blob.state !== 'loading', 20);
    const policy = await page.evaluate(() => document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content ?? '');
    check(/default-src 'none'/.test(policy) && /script-src [^;]*'wasm-unsafe-eval'/.test(policy) && !/unsafe-inline/.test(policy),
          `${url}: a Content-Security-Policy`, policy);
    await page.close();
  }
});

// blob.html, opened from disk, runs with the stock mesh inside it.
await test('blob.html from disk', async () => {
  const page = await open(`file://${path.join(arg.web, 'blob.html')}?frames=${kFrames}`);
  await until(page, () => blob.state === 'ended', 60);
  await sameFrame(page, 'stock', 'blob.html from disk');
  await page.close();
});

check(problems.length === 0, 'no console errors on any page', problems.join('\n  '));

await browser.close();
finish();
