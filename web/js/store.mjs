// SPDX-License-Identifier: GPL-3.0-or-later
// The user's files (remembered choices, learned words) kept in the browser's
// IndexedDB, one record per file, with the rules of the desktop's user
// files: a record that is not a file is set aside (kept, never read again)
// and the rest are used; a store that cannot be opened, is full or refuses
// writes means the choices are not kept, said once, and typing goes on.

const FILES = 'files';
const SET_ASIDE = 'set-aside';

export const NOT_KEPT_MESSAGE = 'Your choices cannot be kept in this browser';

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function finished(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error ?? new Error('the write was abandoned'));
  });
}

function isFileRecord(value) {
  return value !== null && typeof value === 'object' && typeof value.name === 'string' &&
    value.name.length > 0 && !value.name.includes('/') && value.bytes instanceof Uint8Array;
}

export class UserFileStore {
  // `onProblem(message)` is told once, the first time choices cannot be kept.
  constructor({ indexedDB = globalThis.indexedDB, name = 'kolmira', onProblem } = {}) {
    this.indexedDB = indexedDB;
    this.name = name;
    this.onProblem = onProblem ?? (() => {});
    this.db = null;
    this.problem = null;
  }

  fail(reason) {
    if (this.problem) return;
    this.problem = `${NOT_KEPT_MESSAGE}: ${reason}`;
    this.onProblem(this.problem);
  }

  async open() {
    if (!this.indexedDB) {
      this.fail('this browser offers no storage (IndexedDB)');
      return false;
    }
    try {
      const opening = this.indexedDB.open(this.name, 1);
      opening.onupgradeneeded = () => {
        const db = opening.result;
        if (!db.objectStoreNames.contains(FILES)) db.createObjectStore(FILES, { keyPath: 'name' });
        if (!db.objectStoreNames.contains(SET_ASIDE)) db.createObjectStore(SET_ASIDE, { autoIncrement: true });
      };
      opening.onblocked = () => this.fail('the store is held by another tab');
      this.db = await request(opening);
      return true;
    } catch (error) {
      this.fail(error?.message || String(error?.name ?? error));
      return false;
    }
  }

  // The kept files as [name, bytes] pairs; records that are not files are
  // moved aside first.
  async load() {
    if (!this.db && !(await this.open())) return [];
    try {
      const transaction = this.db.transaction([FILES, SET_ASIDE], 'readwrite');
      const files = transaction.objectStore(FILES);
      const aside = transaction.objectStore(SET_ASIDE);
      const good = [];
      const cursorRequest = files.openCursor();
      await new Promise((resolve, reject) => {
        cursorRequest.onerror = () => reject(cursorRequest.error);
        cursorRequest.onsuccess = () => {
          const cursor = cursorRequest.result;
          if (!cursor) return resolve();
          if (isFileRecord(cursor.value)) good.push([cursor.value.name, cursor.value.bytes]);
          else {
            aside.add({ key: cursor.key, value: cursor.value, setAsideAt: Date.now() });
            cursor.delete();
          }
          cursor.continue();
        };
      });
      await finished(transaction);
      return good;
    } catch (error) {
      this.fail(error?.message || String(error?.name ?? error));
      return [];
    }
  }

  // Replaces the kept files by `files` ([name, bytes] pairs); false when
  // they could not be kept.
  async save(files) {
    if (this.problem || (!this.db && !(await this.open()))) return false;
    try {
      const transaction = this.db.transaction(FILES, 'readwrite');
      const store = transaction.objectStore(FILES);
      store.clear();
      for (const [name, bytes] of files) store.put({ name, bytes });
      await finished(transaction);
      return true;
    } catch (error) {
      const reason = error?.name === 'QuotaExceededError' ? 'the browser\'s storage is full' : (error?.message || String(error));
      this.fail(reason);
      return false;
    }
  }

  close() {
    this.db?.close();
    this.db = null;
  }
}
