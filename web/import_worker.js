// SPDX-License-Identifier: MIT
// The page's importer on a Web Worker (import-worker.js beside the page):
// the page goes on drawing while a model is made into a mesh here. It loads
// import.js on the first model, saying how much of it has come, and runs it
// on each model the page sends.
//   in:  {file, name, up, maxTriangles}
//   out: {stage: 'loading', bytes, total} (total 0 where unknown),
//        {stage: 'making'}, then {mesh, summary} or {error}

'use strict';

let importerLoaded = false;

// import.js, fetched with its progress told, then run from what came.
async function loadImporter() {
  const response = await fetch('import.js');
  if (!response.ok) throw new Error('The importer (import.js) cannot be loaded.');
  // A compressed answer's length is not the script's.
  const total = response.headers.get('Content-Encoding') ? 0 : Number(response.headers.get('Content-Length') || 0);
  const parts = [];
  let bytes = 0;
  const reader = response.body.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    bytes += value.length;
    self.postMessage({ stage: 'loading', bytes, total });
  }
  const script = URL.createObjectURL(new Blob(parts, { type: 'text/javascript' }));
  try {
    importScripts(script);
  } finally {
    URL.revokeObjectURL(script);
  }
  importerLoaded = true;
}

self.onmessage = async (event) => {
  const { file, name, up, maxTriangles } = event.data;
  try {
    if (!importerLoaded) {
      self.postMessage({ stage: 'loading', bytes: 0, total: 0 });
      try {
        await loadImporter();
      } catch (error) {
        console.warn('blob: the importer cannot be loaded:', error.message || error);
        throw new Error('The importer (import.js) cannot be loaded.');
      }
    }
    self.postMessage({ stage: 'making' });
    const made = await self.blobImportModel(file, name, { up, maxTriangles });
    self.postMessage({ mesh: made.mesh, summary: made.summary }, [made.mesh.buffer]);
  } catch (error) {
    self.postMessage({ error: error.message || String(error) });
  }
};
