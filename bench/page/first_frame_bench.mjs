// SPDX-License-Identifier: MIT
// How soon the page answers on a slow phone, in headless Chromium (run by
// first_frame_bench.sh), against the page's goals:
// - the first frame from scripts/run-web's server on Lighthouse's slow 4G
//   (150 ms, 1.6 Mb/s) with the CPU four times slower, nothing cached, each
//   try in a fresh profile (goal: within 3 s), cross-origin isolated (the
//   threaded build) and from a plain server (one thread);
// - a 100,000-triangle OBJ opened with the CPU four times slower: how soon
//   the status line changes (goal: 300 ms), the longest wait between
//   animation frames until the model turns (goal: 150 ms), and the time
//   until it turns.

import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { createRequire } from 'node:module';

import { sphereObj } from '../../tests/web/sphere_model.mjs';

const { values: arg } = parseArgs({ options: {
  chromium: { type: 'string' }, modules: { type: 'string' }, root: { type: 'string' }, site: { type: 'string' },
  work: { type: 'string' }, tries: { type: 'string', default: '3' },
} });

// A sphere of 100,352 triangles as OBJ, in the scratch folder.
const obj = path.join(arg.work, 'sphere-100k.obj');
fs.writeFileSync(obj, sphereObj());
// puppeteer-core and the shared helpers as the page's tests have them.
const puppeteer = createRequire(path.join(arg.modules, 'package.json'))('puppeteer-core');
const { launchChromium, serve, until } = await import(path.join(arg.modules, 'browser.mjs'));

const servers = [['scripts/run-web (isolated, compressed)', await serve('python3', ['-u', path.join(arg.root, 'web/serve_page.py'), '0', arg.site])],
                 ['plain server (one thread, as it is)', await serve('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', arg.site])]];
const browser = await launchChromium(puppeteer, arg.chromium);

console.log('| page | first frame on slow 4G, CPU / 4 (goal 3000 ms) | bytes sent |');
console.log('|---|---|---:|');
for (const [kind, base] of servers) {
  const times = [];
  let bytes = 0;
  for (let i = 0; i < Number(arg.tries); i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
                                                          uploadThroughput: 750e3 / 8 });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    bytes = 0;
    cdp.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
    await page.goto(`${base}/`, { waitUntil: 'domcontentloaded' });
    times.push(await (await until(page, () => window.blob && blob.frames >= 1 && performance.now(), 60)).jsonValue());
    await context.close();
  }
  console.log(`| ${kind} | ${times.map((t) => `${Math.round(t)} ms`).join(', ')} | ${Math.round(bytes / 1024)} KB |`);
}

// The OBJ on the isolated page, the CPU four times slower once it runs.
const context = await browser.createBrowserContext();
const page = await context.newPage();
await page.goto(`${servers[0][1]}/`);
await until(page, () => blob.state === 'running' && blob.frames >= 10, 60);
const cdp = await page.createCDPSession();
await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
await page.evaluate(() => {
  window.watch = { longest: 0, statusAt: null };
  let last = performance.now();
  const frame = (t) => { watch.longest = Math.max(watch.longest, t - last); last = t; requestAnimationFrame(frame); };
  requestAnimationFrame(frame);
  new MutationObserver(() => { watch.statusAt ??= performance.now(); })
    .observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
});
const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
const opened = await page.evaluate(() => { watch.longest = 0; watch.statusAt = null; return performance.now(); });
await chooser.accept([obj]);
const name = path.basename(obj);
await until(page, (file) => blob.state === 'running' && blob.frames >= 2 &&
                            document.getElementById('status').textContent.startsWith(`${file}: `), 300, name);
const seen = await page.evaluate((t0) => ({ status: watch.statusAt - t0, longest: watch.longest, turns: performance.now() - t0 }),
                                 opened);
console.log('');
console.log('| model, CPU / 4 | status changes (goal 300 ms) | longest animation frame (goal 150 ms) | turns after |');
console.log('|---|---:|---:|---:|');
console.log(`| ${name} (${(fs.statSync(obj).size / 2 ** 20).toFixed(1)} MB) | ${Math.round(seen.status)} ms | ` +
            `${Math.round(seen.longest)} ms | ${(seen.turns / 1000).toFixed(1)} s |`);
await browser.close();
process.exit(0);
