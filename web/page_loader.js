// SPDX-License-Identifier: MIT
// Loads the program's script (inlined into index.html by finish_page.py)
// and asks for the stock mesh beside it, which page.js then reads
// (window.blobStockResponse). The threaded build where the page is
// cross-origin isolated (its threads need shared memory) and the computer
// has more than one core, else index.js. The threaded build makes no
// workers as it starts: each is made as the program's pool starts its
// thread, with the first frame, which meanwhile runs on one thread (the
// jobs run on the threads that are there), so they do not delay it; each
// worker runs the script fetched once for them all, not a fetch of its own.
// All of it once the page has first painted, which then waits for nothing.
requestAnimationFrame(() => setTimeout(() => {
  'use strict';
  const load = (source, fallback) => {
    const script = document.createElement('script');
    script.src = source;
    if (fallback) script.onerror = () => { script.remove(); fallback(); };
    document.body.appendChild(script);
  };
  window.blobStockResponse = fetch('blob.x');
  window.blobStockResponse.catch(() => {});  // page.js says what a failure means
  if (!self.crossOriginIsolated || (navigator.hardwareConcurrency || 1) < 2) {
    load('index.js', null);
    return;
  }
  let forWorkers = null;
  fetch('index-threads.js').then((response) => (response.ok ? response.blob() : null))
    .then((script) => { forWorkers = script; }, () => {});
  // What emscripten hands each worker as it loads it: the script fetched
  // for them, or its address until that has come (emscripten's own copy of
  // the value, written back as it starts, changes nothing).
  window.Module = {
    get mainScriptUrlOrBlob() { return forWorkers || new URL('index-threads.js', location.href).href; },
    set mainScriptUrlOrBlob(ignored) {},
  };
  load('index-threads.js', () => load('index.js', null));
}, 0));
