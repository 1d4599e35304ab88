// SPDX-License-Identifier: MIT
// The page's service worker (service-worker.js, made by stage_site.py): a
// second visit works offline. The network is asked first, so that the page
// is always the server's newest; what it answers is kept, and what it
// cannot answer comes from what was kept. The page's own files are fetched
// as the worker installs; the importer and the threaded build are kept as
// a visit uses them. A new build has a new cache, and the old one goes.

'use strict';

const kCache = '@CACHE_NAME@';
const kPageFiles = [@PAGE_FILES@];

self.addEventListener('install', (event) => {
  // Each file on its own: one the server does not have (a folder without
  // blob.x) leaves the others kept.
  event.waitUntil(caches.open(kCache)
    .then((cache) => Promise.all(kPageFiles.map((file) => cache.add(file).catch(() => {}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('blob-') && name !== kCache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    try {
      const response = await fetch(request);
      if (response.status === 200) event.waitUntil(cache.put(request, response.clone()));
      return response;
    } catch (error) {
      // The page itself under any query (?frames=N) is the page kept.
      const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
      if (kept) return kept;
      throw error;
    }
  })());
});
