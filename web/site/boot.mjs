// SPDX-License-Identifier: GPL-3.0-or-later
// What the page waits for longest starts first, while its other modules
// still load: the engine's code is fetched and compiled, and the user's
// files are read from the browser's store (opening it the first time takes
// the browser a few hundred milliseconds).
import { UserFileStore } from './kolmira/store.mjs';

// The compiled engine, or null when it could not be compiled here (the
// page then loads it the usual way, or says why not).
export const engineCode = typeof WebAssembly === 'object' && WebAssembly.compileStreaming
  ? WebAssembly.compileStreaming(fetch('kolmira/zorel.wasm')).catch(() => null)
  : Promise.resolve(null);

// Its problems are told by the page once it has loaded (`store.problem`).
export const store = new UserFileStore();
export const storedFiles = store.load();
