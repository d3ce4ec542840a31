// SPDX-License-Identifier: GPL-3.0-or-later
// The WebAssembly engine behind the engine's C interface: loading it,
// strings in and out of its memory, configurations from settings, and
// whole-text conversion.
import createZorel from './zorel.mjs';
import { normalizeSettings } from './settings.mjs';

// Where the engine keeps the user's files (remembered choices, learned
// words) in its in-memory file system; the store copies them in and out.
export const USER_DIR = '/kolmira-user';
// The fixed layouts, embedded in the module's file system.
const LAYOUT_DIR = '/layouts';
// The user directory of the engine that preload() keeps: never written.
const PRELOAD_DIR = '/kolmira-preload';

const CONVERT_CASUAL = 1;
const CONVERT_STRAIGHT_QUOTES = 2;
const CONVERT_RAW = 4;

async function instantiate(options) {
  if (typeof WebAssembly !== 'object') {
    throw new Error('This browser cannot run WebAssembly, which Kolmira needs.');
  }
  const wasmUrl = options.wasmUrl ?? new URL('./zorel.wasm', import.meta.url);
  const moduleOptions = {};
  if (options.wasmModule) {
    // Compiled already (or being compiled) by the caller.
    moduleOptions.instantiateWasm = (imports, receive) => {
      Promise.resolve(options.wasmModule)
        .then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance))
        .catch((error) => moduleOptions.onLoadError?.(error));
      return {};
    };
  } else if (options.wasmBinary) {
    moduleOptions.wasmBinary = options.wasmBinary;
  } else if (typeof process === 'object' && process.versions?.node && String(wasmUrl).startsWith('file:')) {
    const { readFile } = await import('node:fs/promises');
    moduleOptions.wasmBinary = await readFile(new URL(wasmUrl));
  } else {
    // Compiled while it downloads.
    moduleOptions.instantiateWasm = (imports, receive) => {
      WebAssembly.instantiateStreaming(fetch(wasmUrl), imports)
        .then((result) => receive(result.instance))
        .catch((error) => moduleOptions.onLoadError?.(error));
      return {};
    };
  }
  return new Promise((resolve, reject) => {
    moduleOptions.onLoadError = reject;
    createZorel(moduleOptions).then(resolve, reject);
  });
}

export class Engine {
  constructor(module) {
    this.module = module;
    module.FS.mkdirTree(USER_DIR);
  }

  static async load(options = {}) {
    return new Engine(await instantiate(options));
  }

  // Calls `body` with a NUL-terminated UTF-8 copy of `text` in the engine's memory.
  withString(text, body) {
    const m = this.module;
    const size = m.lengthBytesUTF8(text) + 1;
    const pointer = m._malloc(size);
    try {
      m.stringToUTF8(text, pointer, size);
      return body(pointer);
    } finally {
      m._free(pointer);
    }
  }

  // An engine-owned string as a JS string, released; null stays null.
  take(pointer) {
    if (!pointer) return null;
    const text = this.module.UTF8ToString(pointer);
    this.module._zorel_string_free(pointer);
    return text;
  }

  convert(text, { casual = true, straightQuotes = false, raw = false } = {}) {
    const flags = (casual ? CONVERT_CASUAL : 0) | (straightQuotes ? CONVERT_STRAIGHT_QUOTES : 0) |
      (raw ? CONVERT_RAW : 0);
    // The engine reads C strings: a NUL ends one, so each piece between
    // NULs is converted on its own and the NULs are kept.
    return String(text).split('\0')
      .map((piece) => this.withString(piece, (p) => this.take(this.module._zorel_convert_text(p, flags))))
      .join('\0');
  }

  layouts() {
    return this.module.FS.readdir(LAYOUT_DIR).filter((name) => name.endsWith('.json'))
      .map((name) => name.slice(0, -'.json'.length)).sort();
  }

  // Builds the built-in tables that sessions with `settings` use, so that
  // neither the first session nor its first key waits for them. A directory
  // of its own keeps the user's files unread: they may not be in place yet.
  preload(settings) {
    this.module.FS.mkdirTree(PRELOAD_DIR);
    const config = this.newConfig(settings, PRELOAD_DIR);
    this.module._zorel_engine_preload(config);
    this.module._zorel_config_free(config);
  }

  // A new engine configuration (a pointer) for `settings`; the caller frees it.
  newConfig(settings, userDir = USER_DIR) {
    const s = normalizeSettings(settings, this.layouts());
    const m = this.module;
    const config = m._zorel_config_new();
    const layout = s.layout === 'phonetic' ? 'tenvo_phonetic' : `${LAYOUT_DIR}/${s.layout}.json`;
    this.withString(layout, (p) => m._zorel_config_set_layout_file(config, p));
    this.withString(userDir, (p) => m._zorel_config_set_user_dir(config, p));
    m._zorel_config_set_phonetic_suggestion(config, !s.phoneticOnly);
    m._zorel_config_set_suggestion_include_english(config, true);
    m._zorel_config_set_casual_typing(config, s.casualTyping);
    m._zorel_config_set_fixed_suggestion(config, s.fixedSuggestion);
    m._zorel_config_set_ansi_encoding(config, s.bijoy);
    m._zorel_config_set_smart_quote(config, true);
    return config;
  }
}
