// SPDX-License-Identifier: MIT
// The end of import.js, blob-import compiled to WebAssembly: runs it once
// on a model as `blob-import MODEL` would, in a fresh instance each time.
//   blobImportModel(bytes, name) -> Promise of {mesh, summary}; rejects with
//   blob-import's one-line reason

window.blobImportModel = async function (bytes, name) {
  'use strict';
  const said = [];
  const importer = await createBlobImport({
    noInitialRun: true,
    print: (line) => said.push(line),
    printErr: (line) => said.push(line),
  });
  const model = name === '' || name === '.' || name === '..' || name.includes('/') ? 'model' : name;
  importer.FS.mkdir('/import');
  importer.FS.chdir('/import');
  importer.FS.writeFile(`/import/${model}`, bytes);
  // blob-import keeps the mode of the file it replaces; emscripten's umask
  // would leave a new one unreadable.
  importer.FS.writeFile('/import/blob.x', '', {mode: 0o644});
  let status;
  try {
    status = importer.callMain(['-o', 'blob.x', '--', model]);
  } catch (error) {
    throw new Error(`${model}: the importer stopped (${error.message || error})`);
  }
  const line = (said.length ? said[said.length - 1] : '').replace(/^blob-import: /, '');
  if (status !== 0) throw new Error(line || `${model}: not imported`);
  return {mesh: importer.FS.readFile('/import/blob.x'), summary: line};
};
