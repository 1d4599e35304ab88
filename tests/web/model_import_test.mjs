// SPDX-License-Identifier: MIT
// Model files opened in the web page, in headless Chromium (run by
// browser_test.sh): each is made into the mesh native blob-import
// writes for the same file (the SHA-256 of the mesh the page's program
// reads against that of blob-import's output), by the file button and by
// a drop, on the served page (cross-origin isolated, with threads, and not)
// and on blob.html from disk, and the model
// turns; a broken or hostile model gets a plain sentence and leaves the run
// going as it was. The importer runs on a worker: with the CPU four times
// slower, the program draws on while a big OBJ is made; a model chosen
// before the program runs is the one it shows; two
// files, a folder and a file that cannot be read each get a sentence.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import puppeteer from 'puppeteer-core';

import { check, finish, launchChromium, serve, sha256, test, until } from './browser.mjs';
import { sphereObj } from './sphere_model.mjs';

const { values: arg } = parseArgs({ options: {
  chromium: { type: 'string' }, web: { type: 'string' }, work: { type: 'string' }, 'blob-import': { type: 'string' },
  root: { type: 'string' },
} });

// A cube of eight corners, its six sides as quads (triangulated by the
// importer) or as twelve triangles, each wound outwards.
const corners = [[-1, -1, -1], [1, -1, -1], [1, 1, -1], [-1, 1, -1], [-1, -1, 1], [1, -1, 1], [1, 1, 1], [-1, 1, 1]];
const quads = [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [2, 3, 7, 6], [1, 2, 6, 5], [0, 4, 7, 3]];
const triangles = quads.flatMap(([a, b, c, d]) => [[a, b, c], [a, c, d]]);
const sub = (p, q) => p.map((v, i) => v - q[i]);
const cross = (u, v) => [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]];
const unit = (v) => { const n = Math.hypot(...v); return v.map((x) => x / n); };
const normalOf = (t) => unit(cross(sub(corners[t[1]], corners[t[0]]), sub(corners[t[2]], corners[t[0]])));

function binaryStl(count = triangles.length, written = triangles) {
  const bytes = Buffer.alloc(84 + 50 * written.length);
  bytes.write('a cube, binary', 0, 'latin1');
  bytes.writeUInt32LE(count, 80);
  written.forEach((t, i) => {
    const at = 84 + 50 * i;
    [normalOf(t), ...t.map((c) => corners[c])].flat().forEach((v, k) => bytes.writeFloatLE(v, at + 4 * k));
  });
  return bytes;
}

function gltf() {
  const positions = Buffer.alloc(corners.length * 12), indices = Buffer.alloc(triangles.length * 6);
  corners.flat().forEach((v, i) => positions.writeFloatLE(v, 4 * i));
  triangles.flat().forEach((c, i) => indices.writeUInt16LE(c, 2 * i));
  const buffer = Buffer.concat([positions, indices]);
  return JSON.stringify({
    asset: { version: '2.0' }, scene: 0, scenes: [{ nodes: [0] }], nodes: [{ mesh: 0 }],
    meshes: [{ primitives: [{ attributes: { POSITION: 0 }, indices: 1 }] }],
    buffers: [{ byteLength: buffer.length, uri: `data:application/octet-stream;base64,${buffer.toString('base64')}` }],
    bufferViews: [{ buffer: 0, byteOffset: 0, byteLength: positions.length },
                  { buffer: 0, byteOffset: positions.length, byteLength: indices.length }],
    accessors: [{ bufferView: 0, componentType: 5126, count: corners.length, type: 'VEC3', min: [-1, -1, -1], max: [1, 1, 1] },
                { bufferView: 1, componentType: 5123, count: indices.length / 2, type: 'SCALAR' }],
  });
}

const models = [
  ['cube.obj', [...corners.map((p) => `v ${p.join(' ')}`), ...quads.map((q) => `f ${q.map((c) => c + 1).join(' ')}`)].join('\n') + '\n'],
  ['cube-binary.stl', binaryStl()],
  ['cube-ascii.stl', ['solid cube', ...triangles.map((t) => [`facet normal ${normalOf(t).join(' ')}`, ' outer loop',
    ...t.map((c) => `  vertex ${corners[c].join(' ')}`), ' endloop', 'endfacet']).flat(), 'endsolid cube'].join('\n') + '\n'],
  ['cube.ply', ['ply', 'format ascii 1.0', `element vertex ${corners.length}`, 'property float x', 'property float y',
    'property float z', `element face ${quads.length}`, 'property list uchar int vertex_indices', 'end_header',
    ...corners.map((p) => p.join(' ')), ...quads.map((q) => `4 ${q.join(' ')}`)].join('\n') + '\n'],
  ['cube.gltf', gltf()],
  // Another program's .x: the mesh inside a frame, not where blob reads it.
  ['cube-in-frame.x', ['xof 0303txt 0032', 'Frame cube {', ' FrameTransformMatrix {',
    '  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;', ' }', ' Mesh {', `  ${corners.length};`,
    ...corners.map((p, i) => `  ${p.join(';')};${i + 1 < corners.length ? ',' : ';'}`), `  ${quads.length};`,
    ...quads.map((q, i) => `  4;${q.join(',')};${i + 1 < quads.length ? ',' : ';'}`), ' }', '}'].join('\n') + '\n'],
];
// Broken models: a binary STL that stops after its first of twelve
// triangles; glTF whose text ends inside its first object. Hostile ones:
// glTF nested 100,000 arrays deep; a PLY whose header claims two billion
// vertices and faces that are not there.
const brokenModels = [
  ['cut-short.stl', binaryStl(12, triangles.slice(0, 1))],
  ['cut-short.gltf', '{"asset": {"version": "2.0"}, "meshes": ['],
  ['deep.gltf', `{"asset": {"version": "2.0"}, "extras": ${'['.repeat(100000)}${']'.repeat(100000)}}`],
  ['lying.ply', ['ply', 'format ascii 1.0', 'element vertex 2000000000', 'property float x', 'property float y',
    'property float z', 'element face 2000000000', 'property list uchar int vertex_indices', 'end_header',
    '0 0 0', '1 0 0', '0 1 0', '3 0 1 2'].join('\n') + '\n'],
];
const hostile = new Set(['deep.gltf', 'lying.ply']);
const bigModel = ['sphere-100k.obj', sphereObj()];

// What native blob-import makes of each: the mesh's SHA-256, or its line.
const native = {};
// (Not for the hostile models, which the native importer need not survive
// within this test's memory: the page's worker is bounded, this machine not.)
for (const [name, content] of [...models, ...brokenModels, bigModel]) {
  if (hostile.has(name)) {
    fs.mkdirSync(path.join(arg.work, 'native', name), { recursive: true });
    fs.writeFileSync(path.join(arg.work, 'native', name, name), content);
    continue;
  }
  const folder = path.join(arg.work, 'native', name);
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, name), content);
  try {
    const said = execFileSync(arg['blob-import'], ['-o', 'blob.x', '--', name], { cwd: folder, encoding: 'latin1', stdio: 'pipe' });
    native[name] = { sha: sha256(fs.readFileSync(path.join(folder, 'blob.x'))), line: said.trim() };
  } catch (error) {
    native[name] = { line: String(error.stderr).trim().replace(/^blob-import: /, '') };
  }
}
for (const [name] of models) check(native[name].sha, `native blob-import makes ${name}`, native[name].line);
for (const [name] of brokenModels.slice(0, 2)) check(!native[name].sha && native[name].line, `native blob-import refuses ${name}`);
check(native[bigModel[0]].sha, `native blob-import makes ${bigModel[0]}`, native[bigModel[0]].line);
// The page's status for a model it made: the file, then what blob-import
// made of it.
const madeStatus = (name, shown) => `${shown}: ${native[name].line.replace(/^blob\.x: /, '').replace(` from ${name}`, '')}`;
// A plain sentence: not the words of the library the importer reads with,
// nor of a crash.
const unplain = /aiScene|Validation failed|assimp|DeadlyImport|exception|RuntimeError|Aborted|unreachable|undefined|bad_alloc|Failed to/i;

// The page's folder, plain and as scripts/run-web serves it (cross-origin
// isolated); their addresses end in a slash.
const served = `${await serve('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', arg.web])}/`;
const isolated = `${await serve('python3', ['-u', path.join(arg.root, 'web/serve_page.py'), '0', arg.web])}/`;

const browser = await launchChromium(puppeteer, arg.chromium);
const problems = [];
async function open(url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`${url}: console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`${url}: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`${url}: request failed: ${r.url()}`));
  await page.goto(url);
  return page;
}
const status = (page) => page.$eval('#status', (e) => e.textContent);

const ways = {
  'the file button': async (page, name, file) => {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
    await chooser.accept([file]);
  },
  'a drop': async (page, name, file) => {
    await page.evaluate((name, data) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
      document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, name, fs.readFileSync(file).toString('base64'));
  },
};

// Within 5 s, two pictures with something drawn that differ.
async function turning(page) {
  return page.evaluate(async () => {
    const picture = () => HEAPU8.slice(Module._blob_pixels(), Module._blob_pixels() + 64000);
    let first = null;
    for (const end = performance.now() + 5000; performance.now() < end;) {
      const now = picture();
      if (now.some((v) => v !== 0)) {
        if (first === null) first = now;
        else if (now.some((v, i) => v !== first[i])) return true;
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return false;
  });
}

for (const [where, url, wayNames] of [['served', served, Object.keys(ways)],
                                      ['served cross-origin isolated', isolated, ['a drop']],
                                      ['blob.html from disk', `file://${path.join(arg.web, 'blob.html')}`, ['a drop']]]) {
  await test(`models, ${where}`, async () => {
    const page = await open(url);
    await until(page, () => blob.state === 'running' && blob.mesh_sha256 !== null, 30);
    for (const [name] of models) {
      for (const way of wayNames) {
        const what = `${where}: ${name} by ${way}`;
        // Dropped under another name, so that its run's status differs from
        // the same model's opened before.
        const shown = way === 'a drop' ? `dropped-${name}` : name;
        const line = madeStatus(name, shown);
        await ways[way](page, shown, path.join(arg.work, 'native', name, name));
        try {
          await until(page, (want) => blob.state === 'running' &&
            document.getElementById('status').textContent.startsWith(want), 30, line);
        } catch {
          check(false, `${what}: the status has blob-import's line`, `want ${line}, got ${await status(page)}`);
          continue;
        }
        const sha = await (await until(page, () => blob.mesh_sha256, 10)).jsonValue();
        check(sha === native[name].sha, `${what}: the mesh is blob-import's`, `${sha}, want ${native[name].sha}`);
        check(await turning(page), `${what}: the model turns`);
      }
    }

    // A broken or hostile model: a sentence that names it and the mesh
    // still showing, the run going on as it was.
    const showing = `Showing dropped-${models.at(-1)[0]}`;
    for (const [name] of brokenModels) {
      const before = await page.evaluate(() => ({ sha: blob.mesh_sha256, frames: blob.frames }));
      await ways['a drop'](page, name, path.join(arg.work, 'native', name, name));
      try {
        await until(page, (file, still) => {
          const text = document.getElementById('status').textContent;
          return text.startsWith(file) && text.includes(still);
        }, 90, name, showing);
      } catch { /* said below */ }
      const said = await status(page);
      console.log(`${where}: ${name}: ${said}`);
      check(said.startsWith(name) && said.includes(showing) && !unplain.test(said),
            `${where}: ${name}: a plain sentence naming it and the mesh showing`, said);
      const after = await page.evaluate(() => ({ state: blob.state, sha: blob.mesh_sha256, frames: blob.frames }));
      check(after.state === 'running' && after.sha === before.sha && after.frames > before.frames,
            `${where}: ${name}: the run goes on with its mesh`, JSON.stringify({ before, after }));
      check(await turning(page), `${where}: ${name}: the model still turns`);
    }
    await page.close();
  });
}

// With the CPU four times slower, a 100,000-triangle OBJ is made on the
// importer's worker: the status says so while the program goes on drawing
// the mesh before it, then names the model, whose mesh is blob-import's.
// (How soon, and how long an animation frame waits meanwhile, is
// bench/page/first_frame_bench.sh's.)
await test('a big model on a slow CPU', async () => {
  const [name] = bigModel;
  const page = await open(isolated);
  await until(page, () => blob.state === 'running' && blob.frames >= 10, 30);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.evaluate(() => {
    window.seen = [];
    const status = document.getElementById('status');
    setInterval(() => seen.push([status.textContent, blob.frames]), 50);
  });
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  await chooser.accept([path.join(arg.work, 'native', name, name)]);
  await until(page, (want) => blob.state === 'running' && document.getElementById('status').textContent.startsWith(want),
              120, madeStatus(name, name)).catch(() => {});
  const seen = await page.evaluate(() => seen);
  const making = seen.filter(([text]) => text.startsWith(`Making ${name} into a mesh`));
  check(making.length >= 2 && making.at(-1)[1] > making[0][1] + 1,
        `${name}: the status says it is being made while the mesh before it turns`, JSON.stringify(seen.slice(0, 8)));
  const sha = await (await until(page, () => blob.mesh_sha256, 30)).jsonValue();
  check(sha === native[name].sha, `${name}: the mesh is blob-import's`, `${sha}: ${seen.at(-1)?.[0]}`);
  await page.close();
});

// The page's two importer options are blob-import's --up and --max-triangles.
await test('the importer\'s options', async () => {
  const [name] = bigModel;
  const folder = path.join(arg.work, 'native', name);
  execFileSync(arg['blob-import'], ['--up', '+z', '--max-triangles', '2000', '-o', 'options.x', '--', name], { cwd: folder, stdio: 'pipe' });
  const want = sha256(fs.readFileSync(path.join(folder, 'options.x')));
  const page = await open(served);
  await until(page, () => blob.state === 'running' && blob.frames >= 5, 30);
  await page.select('#up', '+z');
  await page.type('#max-triangles', '2000');
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  await chooser.accept([path.join(folder, name)]);
  await until(page, (file) => blob.state === 'running' && document.getElementById('status').textContent.startsWith(`${file}: `) &&
                              blob.mesh_sha256 !== null, 120, name).catch(() => {});
  const sha = await page.evaluate(() => blob.mesh_sha256);
  check(sha === want, 'Up +z and at most 2000 triangles: the mesh blob-import makes with them', `${sha}: ${await status(page)}`);
  // A count blob-import refuses: its own reason, not its usage text.
  await page.$eval('#max-triangles', (e) => { e.value = '99999999999'; });
  const [again] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  await again.accept([path.join(folder, name)]);
  await until(page, () => /max-triangles/.test(document.getElementById('status').textContent), 60).catch(() => {});
  const said = await status(page);
  check(/max-triangles/.test(said) && said.includes(`Showing ${name}`) && !/usage|Usage/.test(said),
        'a count blob-import refuses: its reason in a sentence', said);
  await page.close();
});

// A file chosen while the program's script is still on its way (each
// request 2 s late until then) is the one the program shows first.
await test('a model chosen early', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (e) => problems.push(`early: ${e.message}`));
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  const late = (latency) => cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency, downloadThroughput: -1, uploadThroughput: -1 });
  await late(2000);
  await page.goto(isolated, { waitUntil: 'domcontentloaded' });
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  await chooser.accept([path.join(arg.work, 'native', 'cube.obj', 'cube.obj')]);
  const waiting = await page.evaluate(() => ({ program: typeof window.blob, status: document.getElementById('status').textContent }));
  await late(0);
  check(waiting.program === 'undefined' && waiting.status.includes('cube.obj'), 'before the program runs, the status names the file',
        JSON.stringify(waiting));
  await until(page, () => blob.state === 'running' && blob.mesh_sha256 !== null, 60).catch(() => {});
  const sha = await page.evaluate(() => blob.mesh_sha256);
  check(sha === native['cube.obj'].sha, 'the model chosen early is the one shown', `${sha}: ${await status(page)}`);
  await context.close();
});

// Two files, a folder, a file gone before it is read: a sentence each, the
// run going on with its mesh.
await test('what cannot be opened as one model', async () => {
  const page = await open(isolated);
  await until(page, () => blob.state === 'running' && blob.frames >= 10, 30);
  const drop = (files, folder) => page.evaluate((files, folder) => {
    const transfer = new DataTransfer();
    for (const [name, text] of files) transfer.items.add(new File([text], name));
    const event = new Event('drop', { bubbles: true, cancelable: true });
    // A dropped folder's item says so; a test cannot make one.
    const items = folder ? [{ webkitGetAsEntry: () => ({ isDirectory: true }) }] : transfer.items;
    Object.defineProperty(event, 'dataTransfer', { value: { files: transfer.files, items } });
    document.getElementById('stage').dispatchEvent(event);
  }, files, folder);
  const cube = fs.readFileSync(path.join(arg.work, 'native', 'cube.obj', 'cube.obj'), 'latin1');
  await drop([['first.obj', cube], ['second.obj', cube]], false);
  await until(page, () => document.getElementById('status').textContent.startsWith('(2 files came'), 60).catch(() => {});
  let said = await status(page);
  check(/2 files came/.test(said) && said.includes('first.obj: ') && !said.includes('second.obj'),
        'two files: the first opened, and a sentence', said);

  await drop([['models', '']], true);
  said = await status(page);
  check(said.startsWith('models is a folder') && said.includes('Showing first.obj'), 'a folder: a sentence', said);

  const gone = path.join(arg.work, 'gone.x');
  fs.writeFileSync(gone, 'xof 0302txt 0064\n');
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  await chooser.accept([gone]);
  fs.rmSync(gone);
  await until(page, () => document.getElementById('status').textContent.includes('cannot be read'), 10).catch(() => {});
  said = await status(page);
  check(said.startsWith('gone.x') && said.includes('Showing first.obj') && !unplain.test(said),
        'a file gone before it is read: a sentence', said);
  check((await page.evaluate(() => blob.state)) === 'running', 'the run goes on');
  await page.close();
});

// An importer that never answers (a worker that loops) is stopped after
// its time, here made short (the page's long timers cut to a second): a
// sentence, and the run goes on with its mesh.
await test('an importer past its time', async () => {
  const site = path.join(arg.work, 'looping');
  fs.mkdirSync(site);
  for (const file of fs.readdirSync(arg.web).filter((f) => !f.endsWith('.gz') && f !== 'import-worker.js')) {
    fs.symlinkSync(path.join(arg.web, file), path.join(site, file));
  }
  fs.writeFileSync(path.join(site, 'import-worker.js'), 'self.onmessage = () => { for (;;) {} };\n');
  const base = await serve('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site]);
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const setTimer = window.setTimeout;
    window.setTimeout = (run, ms, ...rest) => setTimer(run, ms >= 60000 ? 1000 : ms, ...rest);
  });
  await page.goto(`${base}/`);
  await until(page, () => blob.state === 'running' && blob.frames >= 10, 30);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  await chooser.accept([path.join(arg.work, 'native', 'cube.obj', 'cube.obj')]);
  await until(page, () => /so the page stopped it/.test(document.getElementById('status').textContent), 20).catch(() => {});
  const said = await status(page);
  check(/^cube\.obj took the importer longer than \d+ seconds, so the page stopped it\. Showing blob\.x/.test(said) &&
        (await page.evaluate(() => blob.state)) === 'running', 'an importer past its time: stopped, a sentence, the run going on', said);
  await page.close();
});

// The stock page fetches no importer; its mesh's SHA-256 is that of blob.x.
await test('the stock page', async () => {
  const page = await browser.newPage();
  const requested = [];
  page.on('request', (r) => requested.push(r.url()));
  await page.goto(served);
  await until(page, () => blob.state === 'running' && blob.mesh_sha256 !== null, 30);
  check(await page.evaluate(() => blob.mesh_sha256) === sha256(fs.readFileSync(path.join(arg.web, 'blob.x'))),
        'the stock mesh_sha256 is blob.x\'s');
  check(!requested.some((u) => u.endsWith('/import.js')), 'the stock page does not load the importer', requested.join(' '));
  await page.close();
});

check(problems.length === 0, 'no console errors on any page', problems.join('\n  '));
await browser.close();
finish();
