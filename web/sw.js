// Keeps the game playable offline and downloads each file once. Nothing is fetched ahead:
// the page waits for this worker before it loads the game, so every file the game fetches
// passes through here on its way and is kept as it goes by. The page itself (fetched before
// the worker existed) is kept once the game runs, from the browser's own HTTP cache.
// A new build (another BUILD stamp) keeps its own copy; the older copies go once the new
// build's game has run, and until then answer when the network cannot.
const BUILD = '@BUILD@';
const CACHE = 'pinbloom-' + BUILD;

self.addEventListener('install', () => {
  // The first worker takes the page at once; a new build's waits until its pages are closed,
  // so an open page never gets the next build's files under its own.
  if (!self.registration.active) self.skipWaiting();
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

async function answer(request) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(request, { ignoreSearch: true });
  if (hit) return hit;
  try {
    // Revalidated, never taken stale from the HTTP cache: a new build's files must be new.
    const response = await fetch(request, { cache: 'no-cache' });
    if (response.ok && response.status === 200) await cache.put(request, response.clone());
    return response;
  } catch (offline) {
    const older = await caches.match(request, { ignoreSearch: true });
    if (older) return older;
    throw offline;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.headers.has('range')) return;
  event.respondWith(answer(request));
});

// "running" from the page: the game has started from this build's files.
self.addEventListener('message', (event) => {
  if (!event.data || event.data.type !== 'running') return;
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const page = new URL(event.data.page || './', self.registration.scope).href;
    if (!(await cache.match(page, { ignoreSearch: true }))) {
      // The HTTP cache still holds what the first visit's navigation fetched.
      const response = await fetch(page, { cache: 'force-cache' }).catch(() => null);
      if (response && response.ok) await cache.put(page, response);
    }
    const names = await caches.keys();
    await Promise.all(names.filter((n) => n.startsWith('pinbloom-') && n !== CACHE).map((n) => caches.delete(n)));
  })());
});
