// SPDX-License-Identifier: GPL-3.0-or-later
// The browser store of the user's files: kept files come back, records that
// are not files are set aside, and a store that is missing, refuses to open
// or is full means choices are not kept, said once, never a failure.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { IDBFactory } from 'fake-indexeddb';
import { packageModule } from '../paths.mjs';

const { UserFileStore, NOT_KEPT_MESSAGE } = await packageModule('store.mjs');

const bytes = (text) => new TextEncoder().encode(text);

function storeWithMessages(options) {
  const messages = [];
  const store = new UserFileStore({ name: 'test', ...options, onProblem: (m) => messages.push(m) });
  return { store, messages };
}

test('saved files come back in a new visit', async () => {
  const indexedDB = new IDBFactory();
  const first = new UserFileStore({ indexedDB, name: 'test' });
  assert.equal(await first.save([['word-frequency.json', bytes('{"a":1}')], ['x.json', bytes('[]')]]), true);
  assert.equal(await first.save([['word-frequency.json', bytes('{"a":2}')]]), true);
  first.close();
  const again = new UserFileStore({ indexedDB, name: 'test' });
  const files = await again.load();
  assert.deepEqual(files.map(([name, b]) => [name, new TextDecoder().decode(b)]), [['word-frequency.json', '{"a":2}']]);
  assert.equal(again.problem, null);
});

test('records that are not files are set aside and the rest are used', async () => {
  const indexedDB = new IDBFactory();
  const store = new UserFileStore({ indexedDB, name: 'test' });
  await store.save([['good.json', bytes('{}')]]);
  const tx = store.db.transaction('files', 'readwrite');
  tx.objectStore('files').put({ name: 'text-not-bytes.json', bytes: 'oops' });
  tx.objectStore('files').put({ name: '../escape', bytes: bytes('x') });
  await new Promise((resolve) => { tx.oncomplete = resolve; });
  assert.deepEqual((await store.load()).map(([name]) => name), ['good.json']);
  const aside = await new Promise((resolve) => {
    const r = store.db.transaction('set-aside').objectStore('set-aside').getAll();
    r.onsuccess = () => resolve(r.result);
  });
  assert.deepEqual(aside.map((a) => a.key).sort(), ['../escape', 'text-not-bytes.json']);
  assert.deepEqual((await store.load()).map(([name]) => name), ['good.json']);
  assert.equal(store.problem, null);
});

// IndexedDB factories that fail the way browsers do.
const refusing = { open() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); } };
function full() {
  const indexedDB = new IDBFactory();
  return {
    open(...args) {
      const request = indexedDB.open(...args);
      const onsuccess = () => {
        const db = request.result;
        const transaction = db.transaction.bind(db);
        db.transaction = (stores, mode) => {
          if (mode === 'readwrite' && stores === 'files') throw new DOMException('Quota exceeded', 'QuotaExceededError');
          return transaction(stores, mode);
        };
      };
      request.addEventListener('success', onsuccess);
      return request;
    },
  };
}

test('a missing, refused or full store: choices not kept, said once, typing goes on', async (t) => {
  const cases = [
    ['no IndexedDB at all', { indexedDB: null }, /offers no storage/],
    ['private browsing refuses it', { indexedDB: refusing }, /denied permission/],
    ['the storage is full', { indexedDB: full() }, /storage is full/],
  ];
  for (const [name, options, reason] of cases) {
    await t.test(name, async () => {
      const { store, messages } = storeWithMessages(options);
      const loaded = await store.load();
      assert.deepEqual(loaded, []);
      assert.equal(await store.save([['a.json', bytes('{}')]]), false);
      assert.equal(await store.save([['a.json', bytes('{}')]]), false);
      assert.equal(messages.length, 1);
      assert.ok(messages[0].startsWith(NOT_KEPT_MESSAGE), messages[0]);
      assert.match(messages[0], reason);
    });
  }
});
