// SPDX-License-Identifier: MIT
// The page's threaded build in headless Chromium (run by
// browser_test.sh): where the page is cross-origin isolated (served
// as scripts/run-web serves it) it loads index-threads.js and its frame
// runs on workers, which fetch no script of their own; elsewhere it loads
// index.js; both give the same frames, byte for byte, on the stock blob and
// on a bigger one.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import puppeteer from 'puppeteer-core';

import { check, finish, launchChromium, serve, test } from './browser.mjs';

const { values: arg } = parseArgs({ options: {
  chromium: { type: 'string' }, web: { type: 'string' }, work: { type: 'string' }, root: { type: 'string' },
  blobgen: { type: 'string' },
} });
const kFrames = 200;

// A folder per mesh with the page's files and that mesh as blob.x.
const site = path.join(arg.work, 'site');
const meshes = { stock: path.join(arg.root, 'tests/stock/blob.x'), big: path.join(arg.work, 'big.x') };
execFileSync(arg.blobgen, ['--triangles', '40000', '--seed', '7', '--output', meshes.big]);
for (const [name, mesh] of Object.entries(meshes)) {
  fs.mkdirSync(path.join(site, name), { recursive: true });
  for (const file of fs.readdirSync(arg.web).filter((f) => /^(index.*\.(html|js|wasm)|service-worker\.js)$/.test(f))) {
    fs.symlinkSync(path.join(arg.web, file), path.join(site, name, file));
  }
  fs.copyFileSync(mesh, path.join(site, name, 'blob.x'));
}

const requests = [];  // the isolated server's, workers' among them
const isolated = await serve('python3', ['-u', path.join(arg.root, 'web/serve_page.py'), '0', site], {}, requests);
const plain = await serve('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site]);

const browser = await launchChromium(puppeteer, arg.chromium);
const problems = [];

// Frame kFrames of `mesh` on the page at `base`: the SHA-256 of its indices
// and DAC values, the scripts the page asked for, and the workers running.
async function frameOn(base, mesh) {
  const page = await browser.newPage();
  const scripts = [];
  page.on('request', (r) => { if (r.url().endsWith('.js')) scripts.push(path.basename(new URL(r.url()).pathname)); });
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`${base}: console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`${base}: ${e.message}`));
  await page.goto(`${base}/${mesh}/?frames=${kFrames}`);
  await page.waitForFunction(() => window.blob && blob.state === 'ended', { timeout: 120000, polling: 50 });
  const seen = await page.evaluate(async () => {
    const frame = new Uint8Array(64000 + 768);
    frame.set(HEAPU8.subarray(Module._blob_pixels(), Module._blob_pixels() + 64000));
    frame.set(HEAPU8.subarray(Module._blob_palette(), Module._blob_palette() + 768), 64000);
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', frame));
    return { frame: Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join(''), isolated: crossOriginIsolated,
             frames: blob.frames, workers: typeof PThread === 'undefined' ? 0 : PThread.runningWorkers.length };
  });
  await page.close();
  return { ...seen, scripts };
}

for (const mesh of Object.keys(meshes)) {
  await test(mesh, async () => {
    const threaded = await frameOn(isolated, mesh);
    const single = await frameOn(plain, mesh);
    check(threaded.isolated && threaded.scripts.includes('index-threads.js') && !threaded.scripts.includes('index.js'),
          `${mesh}: the isolated page loads the threaded build alone`, JSON.stringify(threaded));
    check(threaded.workers >= 1, `${mesh}: the isolated page's frame runs on workers`, JSON.stringify(threaded));
    const fetched = requests.filter((line) => line.includes(`GET /${mesh}/index-threads.js `)).length;
    check(fetched >= 1 && fetched <= 2, `${mesh}: the workers fetch no index-threads.js of their own`,
          `${fetched} requests for ${threaded.workers} workers`);
    check(!single.isolated && single.scripts.includes('index.js') && !single.scripts.includes('index-threads.js'),
          `${mesh}: the page that is not isolated loads index.js alone`, JSON.stringify(single));
    check(threaded.frames === kFrames && single.frames === kFrames, `${mesh}: ${kFrames} frames both ways`,
          `${threaded.frames}, ${single.frames}`);
    check(threaded.frame === single.frame, `${mesh}: frame ${kFrames} the same with and without threads`);
  });
}

check(problems.length === 0, 'no console errors on any page', problems.join('\n  '));
await browser.close();
finish();
