// SPDX-License-Identifier: MIT
// Model files for the page (placed before page.js, in its scope): which
// opened files the program reads as they are, blob-import's WebAssembly
// build for the others (import.js beside the page, import_runner.js its
// end, run on a worker by import-worker.js and loaded on the first file
// that needs it), and the SHA-256 of the mesh the program reads.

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
  // 2 GB of memory together.
  const kMaxModelBytes = 512 * 1024 * 1024;
  // The importer is stopped after this long (and a second more for each
  // megabyte of the model): a model it cannot finish ends in a sentence.
  const kImportSeconds = 60;

  // The page's importer, on a worker wherever the page may start one (not
  // opened from disk): one, kept for the models after the first, and
  // stopped only when it overruns its time.
  let worker = null;
  const onWorker = typeof Worker === 'function' && location.protocol !== 'file:';

  function importOnWorker(file, name, options, progress) {
    if (worker === null) worker = new Worker('import-worker.js');
    const running = worker;
    const seconds = kImportSeconds + Math.ceil(file.size / 2 ** 20);
    return new Promise((resolve, reject) => {
      const end = (settle, value) => {
        clearTimeout(timer);
        running.onmessage = running.onerror = null;
        settle(value);
      };
      const timer = setTimeout(() => {
        running.terminate();
        if (worker === running) worker = null;
        end(reject, new Error(`${name} took the importer longer than ${seconds} seconds, so the page stopped it.`));
      }, seconds * 1000);
      running.onmessage = ({ data }) => {
        if (data.stage) progress(data);
        else if (data.error) end(reject, new Error(data.error));
        else end(resolve, data);
      };
      running.onerror = (event) => {
        event.preventDefault();
        running.terminate();
        if (worker === running) worker = null;
        end(reject, new Error('The importer (import-worker.js) cannot be loaded.'));
      };
      running.postMessage({ file, name, up: options.up || '', maxTriangles: options.maxTriangles || 0 });
    });
  }

  // From disk: import.js on the page itself, which waits while it works.
  let loading = null;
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
  async function importOnPage(file, name, options, progress) {
    progress({ stage: 'loading', bytes: 0, total: 0 });
    const run = await loadImporter();
    progress({ stage: 'making' });
    // A frame for the status line before the page waits on the importer.
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    return run(file, name, options);
  }

  // blob-import's reason for a model it cannot make, in a sentence: its own
  // words where they are its own; those of the library it reads with (after
  // "cannot read the model: ") or of a crash only in the console.
  function plainReason(name, reason) {
    const text = reason.replace(/^blob-import: /, '');
    const foreign = /cannot read the model: |aiScene|Validation failed|the importer stopped/i.test(text);
    if (foreign) console.warn('blob: the importer said:', text);
    if (/bad_alloc|out of memory|OOM|Cannot enlarge memory/i.test(text)) {
      return `${name} needs more memory than the page's importer may have.`;
    }
    if (/mNumMeshes is 0|no meshes/i.test(text)) return `${name} holds no mesh the importer can use.`;
    if (foreign) return `${name} cannot be read as a model: it may be damaged, cut short or not what its name says.`;
    return /[.!?]$/.test(text) ? text : `${text}.`;
  }

  // Makes the model `file` (a File or Blob) named `name` into the program's
  // mesh as blob-import does with `options` ({up: '+z' ..., maxTriangles}),
  // telling `progress` of each stage ({stage: 'loading', bytes, total} while
  // the importer comes, {stage: 'making'} while it works). Resolves to
  // {mesh, summary}, the summary being blob-import's line; rejects with a
  // sentence.
  async function importModel(file, name, options, progress) {
    if (file.size > kMaxModelBytes) {
      throw new Error(`${name} is ${Math.round(file.size / 2 ** 20)} MB, more than the page's importer takes ` +
                      `(${kMaxModelBytes / 2 ** 20} MB): make it into a .x file with blob-import.`);
    }
    try {
      return await (onWorker ? importOnWorker : importOnPage)(file, name, options, progress);
    } catch (error) {
      throw new Error(plainReason(name, error.message || String(error)));
    }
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
