// SPDX-License-Identifier: MIT
// The files a visitor opens or drops, taken from the page's first paint
// (inlined into the page by finish_page.py, before the program's script):
// one chosen or dropped before the program runs is kept, the newest one,
// and handed to page.js once it connects. Each comes as {file, others,
// folder}: others, how many more files came with it (only the first is
// opened); folder, true when what was dropped is a folder.
(function () {
  'use strict';
  const fileInput = document.getElementById('file');
  const status = document.getElementById('status');
  let kept = null;
  let deliver = null;

  function take(chosen) {
    if (deliver) deliver(chosen);
    else {
      kept = chosen;
      status.textContent = chosen.folder ? 'A folder cannot be opened: choose or drop a model\'s file.'
                                         : `${chosen.file.name} opens once the program has loaded…`;
    }
  }

  window.blobIntake = {
    // `handler` gets each file from now on, and the one kept, if any.
    connect(handler) {
      deliver = handler;
      if (kept !== null) {
        const first = kept;
        kept = null;
        handler(first);
      }
    },
    get waiting() { return kept !== null && !kept.folder; },
  };

  document.getElementById('open').addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', () => {
    if (fileInput.files.length > 0) take({ file: fileInput.files[0], others: fileInput.files.length - 1, folder: false });
    fileInput.value = '';
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    const transfer = event.dataTransfer;
    if (!transfer || transfer.files.length === 0) return;
    const item = transfer.items && transfer.items[0];
    const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    take({ file: transfer.files[0], others: transfer.files.length - 1, folder: Boolean(entry && entry.isDirectory) });
  });
})();
