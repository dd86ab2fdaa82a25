// The published site's service worker: on the first visit it keeps every
// file of the site in a cache named by the site's version, and from then on
// answers from that cache, so the page opens and runs with no network. A
// new version on the host is a new worker (this file's bytes change with
// every file of the site): it fills its own cache beside the old one and
// waits until the page asks it to take over, or until no page of the old
// version is open; then it deletes the older caches of this copy of the
// site.
//
// A version is kept whole or not at all. Each file is taken from the host
// itself, past the browser's HTTP cache and asking any cache on the way to
// revalidate, and its bytes must have the SHA-256 digest named here: a host
// or cache that still serves an older file (a page cached for ten minutes,
// a CDN that lags behind) fails the install, the version in use stays, and
// the browser tries the new worker again at the next visit.
'use strict';
const version = '@VERSION@';
const files = @FILES@; // name: SHA-256 of its bytes, in hexadecimal
// Caches are shared by every copy of the site on a host (two folders of one
// host's pages), so each copy's names carry its own scope.
const ours = 'dialogos ' + self.registration.scope + ' ';
const cacheName = ours + version;

const hex = (digest) =>
  Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');

async function take(name) {
  const response = await fetch(name, { cache: 'reload' });
  if (response.status !== 200) throw new Error(`${name}: ${response.status} from the host`);
  const bytes = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', bytes)) !== files[name])
    throw new Error(`${name} from the host is not the one of version ${version}`);
  const type = response.headers.get('Content-Type');
  return [name, new Response(bytes, { headers: type ? { 'Content-Type': type } : {} })];
}

async function keep() {
  const taken = await Promise.all(Object.keys(files).map(take));
  const cache = await caches.open(cacheName);
  try {
    for (const [name, response] of taken) await cache.put(name, response);
  } catch (error) {
    await caches.delete(cacheName);
    throw error;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(keep());
});

// Older versions of this copy go, and those named before caches carried a
// scope ('dialogos-VERSION').
self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => (name.startsWith(ours) || name.startsWith('dialogos-')) && name !== cacheName)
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
