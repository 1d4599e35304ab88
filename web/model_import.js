// SPDX-License-Identifier: MIT
// Model files for the page (placed before page.js, in its scope): which
// opened files the program reads as they are, blob-import's WebAssembly
// build (import.js beside the page, loaded on the first file that needs it,
// import_runner.js its end) for the others, and the SHA-256 of the mesh the
// program reads.

const blobModelImport = (function () {
  'use strict';

  const kHeaderLines = 9;  // the lines the program's reader skips before the vertex count
  const kLookAhead = 4096;  // enough of a file to see its layout

  // Whether the program reads `bytes` as they are: a text .x file whose
  // Mesh block opens on the last of the header lines the program's reader
  // skips, as blob-import writes them (broken or not: the program says what
  // is wrong with it). So is any file that no other format claims (not a .x
  // file, and no name the importer knows), for the program's own message.
  function inBlobLayout(bytes, name) {
    const head = new TextDecoder('latin1').decode(bytes.subarray(0, kLookAhead));
    if (head.startsWith('xof ')) {
      const lines = head.split('\n');
      return lines.length > kHeaderLines && /^[ \t]*Mesh\b[^{]*\{[ \t\r]*$/.test(lines[kHeaderLines - 1]);
    }
    return !/\.(obj|stl|ply|gltf|glb|fbx|3ds|dae|blend)$/i.test(name);
  }

  // A model's file, its mesh and Assimp's scene must fit in the importer's
  // 4 GB of memory together.
  const kMaxModelBytes = 512 * 1024 * 1024;

  let loading = null;  // import.js being loaded, once
  function loadImporter() {
    if (loading === null) {
      loading = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'import.js';
        script.onload = () => resolve(window.blobImportModel);
        script.onerror = () => { loading = null; reject(new Error('The importer (import.js) cannot be loaded.')); };
        document.head.appendChild(script);
      });
    }
    return loading;
  }

  // Makes the model `file` (a File or Blob) named `name` into the program's
  // mesh as blob-import does with its default settings. Resolves to
  // {mesh, summary}, the summary being blob-import's line; rejects with its
  // one-line reason.
  async function importModel(file, name) {
    if (file.size > kMaxModelBytes) {
      throw new Error(`${name}: ${file.size} bytes, more than the page's importer takes (${kMaxModelBytes}); ` +
                      'make it into a .x file with blob-import');
    }
    const run = await loadImporter();
    return run(new Uint8Array(await file.arrayBuffer()), name);
  }

  // The SHA-256 of `bytes` in hex; null where the browser offers no digest
  // (a page served over plain HTTP from another computer).
  async function sha256Hex(bytes) {
    if (!globalThis.crypto || !crypto.subtle) return null;
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
  }

  return {inBlobLayout, importModel, sha256Hex};
})();
