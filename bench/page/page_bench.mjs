// SPDX-License-Identifier: MIT
// The page's rate on big meshes in headless Chromium (run by page_bench.sh):
// for each mesh folder, the program's frames a second, the pictures the
// page shows a second and per animation frame (headless Chromium's
// animation frames stand for the display's refreshes: about 60 a second
// while the main thread leaves room for them), and the share of the time
// the page's main thread is busy (its tasks' time), over a few seconds of a
// real-time run.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';

const { values: arg } = parseArgs({ options: {
  chromium: { type: 'string' }, site: { type: 'string' }, seconds: { type: 'string', default: '5' },
  modules: { type: 'string' }, root: { type: 'string' },
} });
// puppeteer-core as the page's tests install it (--modules: their folder).
const puppeteer = createRequire(path.join(arg.modules, 'package.json'))('puppeteer-core');
const seconds = Number(arg.seconds);

// The site twice: as scripts/run-web serves it (cross-origin isolated: the
// threaded build) and as a plain server does (the single-threaded one).
async function serve(args) {
  const server = spawn('python3', ['-u', ...args], { stdio: ['ignore', 'pipe', 'ignore'] });
  process.on('exit', () => server.kill());
  return new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (data) => {
      text += data;
      const found = /port (\d+)/.exec(text);
      if (found) resolve(`http://127.0.0.1:${found[1]}`);
    });
    setTimeout(() => reject(new Error('a server did not start in 30 s')), 30000);
  });
}
const servers = [['isolated', await serve([path.join(arg.root, 'web/serve_page.py'), '0', arg.site])],
                 ['one thread', await serve(['-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', arg.site])]];

const browser = await puppeteer.launch({
  executablePath: arg.chromium, headless: true,
  args: ['--headless', '--no-first-run', '--disable-background-networking', '--disable-component-update',
         `--user-data-dir=${fs.mkdtempSync(path.join(os.tmpdir(), 'blob-bench-chromium-'))}`,
         ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
});

console.log('| page | mesh | frames/s | pictures/s | animation frames/s | pictures per refresh | main thread busy |');
console.log('|---|---|---:|---:|---:|---:|---:|');
// Each mesh on a fresh page; then, on the isolated page, the 1M blob opened
// after the stock one has run for 2 s (the frame must come back to the
// workers after a small mesh's).
const runs = servers.flatMap(([kind, base]) => fs.readdirSync(arg.site).sort().map((name) => [kind, base, name, null]));
runs.push(['isolated', servers[0][1], '1M after stock', path.join(arg.site, '1M', 'blob.x')]);
for (const [kind, base, name, opened] of runs) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  await page.goto(`${base}/${opened ? 'stock' : name}/`);
  await page.waitForFunction(() => blob.state === 'running' && blob.frames >= 30, { timeout: 120000, polling: 100 });
  if (opened) {
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
    await chooser.accept([opened]);
    // The new run: its frame count starts again below the old one's.
    await page.waitForFunction((n) => blob.state === 'running' && blob.frames >= 30 && blob.frames < n, { timeout: 120000, polling: 100 },
                               await page.evaluate(() => blob.frames));
  }
  const busy = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const busy0 = await busy();
  const seen = await page.evaluate(async (seconds) => {
    const f0 = blob.frames, t0 = performance.now();
    let refreshes = 0, pictures = 0, last = Module._blob_picture_serial();
    await new Promise((resolve) => {
      const tick = () => {
        refreshes++;
        const serial = Module._blob_picture_serial();
        if (serial !== last) { pictures++; last = serial; }
        if (performance.now() - t0 < seconds * 1000) requestAnimationFrame(tick);
        else resolve();
      };
      requestAnimationFrame(tick);
    });
    const wall = (performance.now() - t0) / 1000;
    return { frames: (blob.frames - f0) / wall, refreshes, pictures, wall };
  }, seconds);
  const busyShare = (await busy() - busy0) / seen.wall;
  console.log(`| ${kind} | ${name} | ${seen.frames.toFixed(1)} | ${(seen.pictures / seen.wall).toFixed(1)} | ` +
              `${(seen.refreshes / seen.wall).toFixed(1)} | ${(seen.pictures / seen.refreshes * 60).toFixed(1)} of 60 | ` +
              `${(100 * busyShare).toFixed(0)} % |`);
  await page.close();
}
await browser.close();
process.exit(0);
