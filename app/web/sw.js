// The page's service worker: keeps the page's files so that the game opens with no network once it
// has been opened once. The build (scripts/web/finish.mjs) fills in VERSION and FILES; the cache is
// named after VERSION, so a new build installs a new cache and drops the old one.
//
// The page itself (any address of the folder, whatever its options) is asked of the network first,
// for a new build to be seen at once, and taken from the cache when the network does not answer
// within a few seconds. The files it names carry their content's hash (index.wasm?v=...): those
// come from the cache, and from the network (then kept) when a build is new.
const VERSION = 'dev';
const FILES = [];
const CACHE = 'cardrunner-' + VERSION;
const NETWORK_WAIT_MS = 4000;

self.addEventListener('install', (event) => {
  // The page's files have just been loaded: the hash-named ones come from the HTTP cache, the
  // others are revalidated (an ETag answered 304) instead of being downloaded a second time.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('cardrunner-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

function pageFromNetwork(request) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no answer')), NETWORK_WAIT_MS);
    fetch(request).then((r) => { clearTimeout(timer); resolve(r); }, (e) => { clearTimeout(timer); reject(e); });
  });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const isPage = request.mode === 'navigate' || url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html';
  if (isPage) {
    event.respondWith(pageFromNetwork(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put('./', copy));
        }
        return response;
      })
      .catch(() => caches.open(CACHE).then((cache) => cache.match('./')).then((r) => r || Response.error())));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request).then((hit) => {
    if (hit) return hit;
    return fetch(request).then((response) => {
      if (response.ok && url.searchParams.has('v')) cache.put(request, response.clone());
      return response;
    });
  })));
});
