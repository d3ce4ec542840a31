// SPDX-License-Identifier: GPL-3.0-or-later
// What the page waits for longest starts first, while its other modules
// still load: the engine's code is fetched and compiled, and the user's
// files are read from the browser's store (opening it the first time takes
// the browser a few hundred milliseconds).
import { UserFileStore } from './kolmira/store.mjs';

// The first load's steps are marked for the benchmark (bench/web/first_load.mjs).
performance.mark('kolmira-boot');

// The compiled engine, or null when it could not be compiled here (the
// page then loads it the usual way, or says why not).
export const engineCode = typeof WebAssembly === 'object' && WebAssembly.compileStreaming
  ? WebAssembly.compileStreaming(fetch('kolmira/zorel.wasm'))
    .then((module) => { performance.mark('kolmira-compiled'); return module; }, () => null)
  : Promise.resolve(null);

// Its problems are told by the page once it has loaded (`store.problem`).
export const store = new UserFileStore();
export const storedFiles = store.load().finally(() => performance.mark('kolmira-store'));
