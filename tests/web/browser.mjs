// SPDX-License-Identifier: MIT
// What the page's tests in Chromium (and the page's benchmark) share: the
// servers on 127.0.0.1, the headless browser, and the checks with their tally.

import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// A server on a free port of 127.0.0.1 that says its port on standard
// output ("... port N ..."), stopped by its pid when this process ends;
// resolves to its address without a trailing slash. `log`, where given,
// gets each line of its standard error (a Python server's requests).
export async function serve(command, args, env = {}, log = null) {
  const server = spawn(command, args, { stdio: ['ignore', 'pipe', log ? 'pipe' : 'ignore'], env: { ...process.env, ...env } });
  if (log) server.stderr.on('data', (data) => log.push(...String(data).split('\n').filter((line) => line !== '')));
  process.on('exit', () => server.kill());
  const port = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (data) => {
      text += data;
      const found = /port (\d+)/.exec(text);
      if (found) resolve(Number(found[1]));
    });
    server.on('exit', () => reject(new Error(`${command} did not start a server`)));
    setTimeout(() => reject(new Error(`${command} did not start a server in 30 s`)), 30000);
  });
  return `http://127.0.0.1:${port}`;
}

// Headless Chromium at `executablePath` with a profile of its own and
// nothing reaching out of this machine. --no-sandbox only as root, where
// Chromium will not start without it.
export function launchChromium(puppeteer, executablePath) {
  return puppeteer.launch({
    executablePath,
    headless: true,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync',
           `--user-data-dir=${fs.mkdtempSync(path.join(os.tmpdir(), 'blob-chromium-'))}`,
           ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
  });
}

// Waits until `condition` holds in the page (polled every 20 ms), at most
// `seconds`; resolves to its value. The page's window.blob is waited for
// first: the page's loader may add the program's script after the page's
// load event, and a condition that throws ends puppeteer's polling.
export async function until(page, condition, seconds, ...args) {
  const options = { timeout: seconds * 1000, polling: 20 };
  await page.waitForFunction(() => typeof window.blob === 'object', options);
  return page.waitForFunction(condition, options, ...args);
}

export const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The checks: each failure said as it comes, the tally by finish().
let passed = 0, failed = 0;
export function check(ok, what, detail = '') {
  if (ok) passed++;
  else { failed++; console.log(`FAIL: ${what}${detail ? `\n  ${detail}` : ''}`); }
  return ok;
}

// Runs `body`; an error it throws is a failed check named `name`.
export async function test(name, body) {
  try { await body(); } catch (error) { check(false, name, error.stack); }
}

// Says the tally and exits: status 0 only if no check failed.
export function finish() {
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}
