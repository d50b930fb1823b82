// The site's service worker: keeps one build of the game for offline play.
// web/make-site.py puts this build's cache name (SOLMEA_CACHE) and file list
// (SOLMEA_PRECACHE) above this, so every new build is a new worker.
//
// - The build's files (hashed names, the manifest, the icons): from the
//   cache, which the install filled; each cache holds one whole build.
// - The page: from the network while it answers within a few seconds, so a
//   new build is played as soon as it is served; else this build's copy.
// - Everything else, above all the ranking's API, goes to the network
//   untouched and is never kept: offline the ranking says it is unavailable.
'use strict';

const PAGE = 'index.html';
const PAGE_PATIENCE_MS = 3000;
const scope = new URL(self.registration.scope);
const precached = new Set(SOLMEA_PRECACHE.map((name) => new URL(name, scope).href));

self.addEventListener('install', (event) => {
  // The page is asked past the browser's HTTP cache: it must be this build's.
  const requests = SOLMEA_PRECACHE.map((name) => new Request(name, { cache: name === PAGE ? 'reload' : 'default' }));
  event.waitUntil(caches.open(SOLMEA_CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(
        names.filter((name) => name.startsWith('solmea-') && name !== SOLMEA_CACHE)
          .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

function isPage(request, url) {
  return request.mode === 'navigate' || url.pathname === scope.pathname ||
    url.pathname === new URL(PAGE, scope).pathname;
}

async function fromCache(request) {
  const cache = await caches.open(SOLMEA_CACHE);
  return (await cache.match(request, { ignoreSearch: true })) || fetch(request);
}

// The network's page, unless it fails or is slower than PAGE_PATIENCE_MS:
// then this build's copy (the network's may still arrive for the next time,
// but is not kept: the cache's page must match the cache's files).
async function pageFirstFromNetwork(request) {
  const network = fetch(request);
  const late = new Promise((resolve) => setTimeout(resolve, PAGE_PATIENCE_MS, null));
  const answer = await Promise.race([network.catch(() => null), late]);
  if (answer && answer.ok) return answer;
  const cache = await caches.open(SOLMEA_CACHE);
  const kept = await cache.match(PAGE);
  if (kept) return kept;
  return answer || network;
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  if (isPage(request, url)) {
    event.respondWith(pageFirstFromNetwork(request));
  } else if (precached.has(url.origin + url.pathname)) {
    event.respondWith(fromCache(request));
  }
});
