// SPDX-License-Identifier: MIT
// Loads the program's script (inlined into index.html by finish_page.py)
// and asks for the stock mesh at once, which page.js then reads
// (window.blobStockResponse). The threaded build only where it helps: the
// page is cross-origin isolated (its threads need shared memory), the
// computer has more than one core, and the stock mesh is big (for a small
// one the threads draw no faster and only delay the first frame while their
// workers start). Its workers then run the script fetched once, not one
// fetch each. Else, and where the threaded build is not there, index.js.
(function () {
  'use strict';
  const kThreadsFromBytes = 2 ** 20;  // of blob.x as sent: about 15,000 triangles and more
  const load = (source, fallback) => {
    const script = document.createElement('script');
    script.src = source;
    if (fallback) script.onerror = () => { script.remove(); fallback(); };
    document.body.appendChild(script);
  };
  const single = () => load('index.js', null);
  const stock = fetch('blob.x');
  window.blobStockResponse = stock;
  if (!self.crossOriginIsolated || (navigator.hardwareConcurrency || 1) < 2) {
    single();
    return;
  }
  stock.then((response) => (response.ok ? Number(response.headers.get('Content-Length') || 0) : 0), () => 0)
    .then((size) => {
      if (size < kThreadsFromBytes) {
        single();
        return;
      }
      fetch('index-threads.js').then((response) => (response.ok ? response.blob() : Promise.reject()))
        .then((script) => {
          window.Module = { mainScriptUrlOrBlob: script };  // what each worker runs
          load('index-threads.js', single);
        }, single);
    });
})();
