// SPDX-License-Identifier: MIT
// Loads the program's script: the threaded build where the page is
// cross-origin isolated (its threads need shared memory) and it is here,
// else the single-threaded one. Inlined into index.html by finish_page.py.
(function () {
  'use strict';
  const load = (source, fallback) => {
    const script = document.createElement('script');
    script.src = source;
    if (fallback) script.onerror = () => { script.remove(); load(fallback, null); };
    document.body.appendChild(script);
  };
  if (self.crossOriginIsolated) load('index-threads.js', 'index.js');
  else load('index.js', null);
})();
