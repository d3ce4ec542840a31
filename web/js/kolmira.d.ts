// SPDX-License-Identifier: GPL-3.0-or-later
// Types of the Kolmira module (kolmira.mjs).

export interface ConvertOptions {
  /** Each word becomes casual typing's first candidate (default true). */
  casual?: boolean;
  /** Keep straight quotes instead of typographic ones (default false). */
  straightQuotes?: boolean;
  /** The whole text through the parser at once: no word splitting (default false). */
  raw?: boolean;
}

export interface Settings {
  /** Chat spellings, word frequencies and learning rank the candidates (default true). */
  casualTyping?: boolean;
  /** Only the scheme's own conversion, no dictionary candidates (default false). */
  phoneticOnly?: boolean;
  /** "phonetic" (default) or the name of a fixed layout (see Kolmira.layouts()). */
  layout?: string;
  /** Candidates while typing with a fixed layout (default true). */
  fixedSuggestion?: boolean;
  /** Legacy Bijoy (ANSI) text from fixed layouts (default false). */
  bijoy?: boolean;
}

export declare const DEFAULT_SETTINGS: Readonly<Required<Settings>>;
export declare const PAGE_SIZE: number;
/** The modifier keys, which the session passes on without a change. */
export declare const MODIFIER_KEYS: ReadonlySet<string>;
export declare const NOT_KEPT_MESSAGE: string;

/** The names a DOM KeyboardEvent has. */
export interface KeyInput {
  key: string;
  shiftKey?: boolean;
  ctrlKey?: boolean;
  altKey?: boolean;
  metaKey?: boolean;
}

export interface KeyResult {
  /** The key was consumed; otherwise the field does its usual with it. */
  handled: boolean;
  /** Text to insert at the caret, in place of the preedit. */
  commit: string;
}

export interface Page {
  index: number;
  count: number;
  /** First candidate index on the page. */
  start: number;
  /** The index after the page's last candidate. */
  end: number;
}

export declare class TypingSession {
  readonly composing: boolean;
  readonly preedit: string;
  readonly candidates: string[];
  readonly auxiliaryText: string;
  readonly selectedIndex: number;
  readonly page: Page;
  handleKey(event: KeyInput): KeyResult;
  /** Commits candidate `index` (a mouse choice); returns the text to insert. */
  choose(index: number): string;
  /** Ends the word as it shows; returns the text to insert. */
  commit(): string;
  /** Rebuilds the engine; the word being composed stays, or is committed. */
  applySettings(settings: Settings): { commit: string };
  dispose(): void;
}

export type UserFile = [name: string, bytes: Uint8Array];

export interface SessionOptions {
  /** Told of every committed candidate; `saveError` says why the user's files could not be written. */
  onCommit?: (index: number, text: string, saveError: string | null) => void;
}

export declare class Kolmira {
  convert(text: string, options?: ConvertOptions): string;
  layouts(): string[];
  /** Whether `word` is one of the built-in word list's words. */
  isKnownWord(word: string): boolean;
  /** The misspelled Bengali words of `text`, as [start, end) UTF-16 ranges. */
  misspelled(text: string): Array<[start: number, end: number]>;
  /**
   * `misspelled(after)` computed from `marks` = `misspelled(before)`: only
   * the words around the edited part are checked again.
   */
  misspelledAfterEdit(marks: Array<[start: number, end: number]>, before: string, after: string):
    Array<[start: number, end: number]>;
  /** Up to eight known words one edit away, the common Bengali slips first. */
  spellingGuesses(word: string): string[];
  /**
   * Builds the tables that sessions with `settings` use now, not at the
   * first session's first keys; the user's files need not be restored yet.
   */
  preload(settings?: Settings): void;
  session(settings?: Settings, options?: SessionOptions): TypingSession;
  userFiles(): UserFile[];
  /** Puts kept files back; sessions already open read them at their next word. */
  restoreUserFiles(files: Iterable<UserFile>): void;
}

export interface LoadOptions {
  wasmUrl?: string | URL;
  wasmBinary?: ArrayBuffer | Uint8Array;
  /** zorel.wasm compiled already, e.g. by WebAssembly.compileStreaming started early. */
  wasmModule?: WebAssembly.Module | Promise<WebAssembly.Module>;
}

export declare function loadKolmira(options?: LoadOptions): Promise<Kolmira>;

export declare class UserFileStore {
  constructor(options?: { indexedDB?: IDBFactory; name?: string; onProblem?: (message: string) => void });
  /** Why choices are not kept, or null. */
  readonly problem: string | null;
  open(): Promise<boolean>;
  load(): Promise<UserFile[]>;
  save(files: Iterable<UserFile>): Promise<boolean>;
  close(): void;
}
