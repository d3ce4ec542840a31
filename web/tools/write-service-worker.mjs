// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the page's service worker (sw.js) into a built site: it keeps
// every file of the site, named with a hash of their contents, so that the
// page works offline after its first load and a new build replaces the old
// files at once.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const site = process.argv[2];
if (!site) {
  process.stderr.write('Usage: write-service-worker.mjs SITE_DIR\n');
  process.exit(2);
}

function files(dir, prefix = '') {
  return readdirSync(dir).sort().flatMap((name) => {
    const full = path.join(dir, name);
    const relative = prefix + name;
    if (statSync(full).isDirectory()) return files(full, `${relative}/`);
    return relative === 'sw.js' ? [] : [relative];
  });
}

const list = files(site);
const hash = createHash('sha256');
for (const file of list) hash.update(file).update(readFileSync(path.join(site, file)));
const version = hash.digest('hex').slice(0, 16);
const urls = ['./', ...list];

writeFileSync(path.join(site, 'sw.js'), `// SPDX-License-Identifier: GPL-3.0-or-later
// Written by web/tools/write-service-worker.mjs: keeps the page's files for offline use.
const CACHE = 'kolmira-${version}';
const FILES = ${JSON.stringify(urls)};

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('kolmira-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The kept files first; anything else from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept ?? fetch(event.request)));
});
`);
