// Keeps the hosted page usable offline. The build puts the version and a hash of the page's
// content into the cache name, so every deploy installs a new worker and a new cache.
var CACHE_PREFIX = 'mission-planner-';
var CACHE_NAME = CACHE_PREFIX + '__CACHE_VERSION__';
// planner.js is the planner's thread: the page cannot plan without it.
var PRECACHE = ['./', './index.html', './planner.js', './manifest.webmanifest', __ICON_LIST__];

self.addEventListener('install', function (event) {
  // No skipWaiting here: a new version waits until the page asks, so an open page is never swapped under the player.
  event.waitUntil(caches.open(CACHE_NAME).then(function (cache) {
    return cache.addAll(PRECACHE.map(function (path) { return new Request(path, { cache: 'reload' }); }));
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(CACHE_PREFIX) === 0 && name !== CACHE_NAME;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('message', function (event) {
  if (event.data && event.data.type === 'skip-waiting') self.skipWaiting();
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE_NAME).then(function (cache) {
    return cache.match(request, { ignoreSearch: true }).then(function (hit) {
      if (hit) return hit;
      if (request.mode === 'navigate') {
        return cache.match('./index.html').then(function (page) { return page || fetch(request); });
      }
      return fetch(request);
    });
  }));
});
