// SPDX-License-Identifier: MIT
// The end of import.js, blob-import compiled to WebAssembly: runs it once
// on a model as `blob-import [OPTIONS] MODEL` would, in a fresh instance
// each time. On a worker (import_worker.js) the model is read straight from
// its File as the importer goes (WORKERFS), never copied whole; on the page
// itself (blob.html opened from disk) its bytes are copied in first.
//   blobImportModel(file, name, {up, maxTriangles}) -> Promise of
//   {mesh, summary}; rejects with blob-import's one-line reason
//   up: '+y', '-z' ... or '' for blob-import's own; maxTriangles: 0 for all

self.blobImportModel = async function (file, name, options) {
  'use strict';
  const said = [];
  const importer = await createBlobImport({
    noInitialRun: true,
    print: (line) => said.push(line),
    printErr: (line) => said.push(line),
  });
  const model = name === '' || name === '.' || name === '..' || name.includes('/') ? 'model' : name;
  importer.FS.mkdir('/model');
  if (typeof FileReaderSync === 'function') {
    const named = file.name === model ? file : new File([file], model);
    importer.FS.mount(importer.FS.filesystems.WORKERFS, { files: [named] }, '/model');
  } else {
    importer.FS.writeFile(`/model/${model}`, new Uint8Array(await file.arrayBuffer()));
  }
  importer.FS.mkdir('/import');
  // blob-import keeps the mode of the file it replaces; emscripten's umask
  // would leave a new one unreadable.
  importer.FS.writeFile('/import/blob.x', '', {mode: 0o644});
  importer.FS.chdir('/model');
  const args = ['-o', '/import/blob.x'];
  if (options && options.up) args.push('--up', options.up);
  if (options && options.maxTriangles > 0) args.push('--max-triangles', String(options.maxTriangles));
  let status;
  try {
    status = importer.callMain([...args, '--', model]);
  } catch (error) {
    throw new Error(`${model}: the importer stopped (${error.message || error})`);
  }
  // Its reason is its last line of its own (a usage text may follow it).
  const own = said.filter((text) => text.startsWith('blob-import: '));
  const line = (status !== 0 && own.length ? own[own.length - 1] : said[said.length - 1] || '').replace(/^blob-import: /, '');
  if (status !== 0) throw new Error(line || `${model}: not imported`);
  return {mesh: importer.FS.readFile('/import/blob.x'), summary: line.replace(/^\/import\/blob\.x: /, 'blob.x: ')};
};
