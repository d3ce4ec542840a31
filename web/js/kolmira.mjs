// SPDX-License-Identifier: GPL-3.0-or-later
// Kolmira in JavaScript: the Bengali typing engine in WebAssembly. Load it
// once, then convert texts, open a typing session per text field, and keep
// the user's choices with `userFiles` / `restoreUserFiles` (or UserFileStore).
import { Engine, USER_DIR } from './engine.mjs';
import { TypingSession } from './session.mjs';
import { Spelling } from './spelling.mjs';

export { TypingSession, PAGE_SIZE, MODIFIER_KEYS } from './session.mjs';
export { UserFileStore, NOT_KEPT_MESSAGE } from './store.mjs';
export { DEFAULT_SETTINGS } from './settings.mjs';

export class Kolmira {
  constructor(engine) {
    this.engine = engine;
    this.spelling = new Spelling(engine);
  }

  // Roman text to Bengali, word by word, as `kolmira convert` gives it.
  convert(text, options) { return this.engine.convert(text, options); }

  // The fixed layouts by name (besides "phonetic").
  layouts() { return this.engine.layouts(); }

  // Spelling by the built-in word list.
  isKnownWord(word) { return this.spelling.isKnown(word); }
  misspelled(text) { return this.spelling.misspelled(text); }
  misspelledAfterEdit(marks, before, after) { return this.spelling.misspelledAfterEdit(marks, before, after); }
  spellingGuesses(word) { return this.spelling.guesses(word); }

  // Builds the tables sessions with `settings` use now rather than at the
  // first session's first keys (about 100 ms); the user's files need not be
  // restored yet.
  preload(settings) { this.engine.preload(settings); }

  session(settings, options) { return new TypingSession(this.engine, settings, options); }

  // The user's files as [name, bytes] pairs.
  userFiles() {
    const fs = this.engine.module.FS;
    return fs.readdir(USER_DIR).filter((name) => name !== '.' && name !== '..')
      .filter((name) => fs.isFile(fs.stat(`${USER_DIR}/${name}`).mode))
      .map((name) => [name, fs.readFile(`${USER_DIR}/${name}`)]);
  }

  // Puts kept files back, before sessions are opened or while they live (a
  // session reads them at its next word); names with a slash are ignored.
  restoreUserFiles(files) {
    const fs = this.engine.module.FS;
    for (const [name, bytes] of files) {
      if (typeof name === 'string' && name && !name.includes('/') && name !== '.' && name !== '..') {
        fs.writeFile(`${USER_DIR}/${name}`, bytes);
      }
    }
  }
}

// Loads the engine. In a page, zorel.wasm is fetched from beside this
// module unless `wasmUrl` says otherwise; `wasmBinary` gives its bytes
// directly, `wasmModule` the module compiled (or a promise of it), so that
// a page can start compiling before this module has loaded.
export async function loadKolmira(options = {}) {
  return new Kolmira(await Engine.load(options));
}
