// The published site's service worker: on the first visit it keeps every
// file of the site in a cache named by the site's version, and from then on
// answers from that cache, so the page opens and runs with no network. A
// new version on the host is a new worker (this file's bytes change with
// the version): it fills its own cache beside the old one and waits until
// the page asks it to take over, or until no page of the old version is
// open; then it deletes every older cache.
'use strict';
const version = '@VERSION@';
const files = @FILES@;
const cacheName = 'dialogos-' + version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith('dialogos-') && name !== cacheName)
            .map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

// The site's own files come from the cache (the folder's address itself is
// its index.html); anything else goes to the network as it would without a
// worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const key = url.pathname === scope.pathname ? 'index.html' : request;
  event.respondWith(
    caches
      .open(cacheName)
      .then((cache) => cache.match(key, { ignoreSearch: true }))
      .then((kept) => kept || fetch(request)),
  );
});
