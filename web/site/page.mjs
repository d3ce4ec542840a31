// SPDX-License-Identifier: GPL-3.0-or-later
// The typing page: one text area typed through a Kolmira session, the word
// being composed shown in place (underlined) with its candidates at the
// caret, the settings in a small panel, and the user's choices kept in the
// browser.
import { loadKolmira, DEFAULT_SETTINGS, MODIFIER_KEYS } from './kolmira/kolmira.mjs';
import { engineCode, store, storedFiles } from './boot.mjs';
import { caretRect, keepCaretInView, renderBackdrop } from './text_layout.mjs';
import { PendingText } from './pending_text.mjs';

const $ = (id) => document.getElementById(id);
const editor = $('editor');
const backdrop = $('backdrop');
const listbox = $('candidates');
const status = $('status');
const announce = $('announce');
const SETTINGS_KEY = 'kolmira-settings';

// Per-key times in milliseconds (key handled and the page updated), and
// the times of the frame work that follows (the text written, the backdrop
// and the list's place), read by the benchmark.
window.kolmiraTimings = [];
window.kolmiraFrameTimings = [];
const text = new PendingText(editor);

function say(message) { status.textContent = message; }

function loadSettings() {
  try {
    return { ...DEFAULT_SETTINGS, ...JSON.parse(localStorage.getItem(SETTINGS_KEY) ?? '{}') };
  } catch {
    return { ...DEFAULT_SETTINGS };
  }
}

function saveSettings(settings) {
  try { localStorage.setItem(SETTINGS_KEY, JSON.stringify(settings)); } catch { /* kept for this visit only */ }
}

// The preedit: where it starts in the text area and how long it is.
let preeditStart = -1;
let preeditLength = 0;
let session = null;
let kolmira = null;
let filesRestored = false;
let saveTimer = 0;
// Misspelled words as [start, end) ranges of the text without the preedit,
// and that text when they were last brought up to date.
let marks = [];
let checkedText = '';

// Only the words around what changed since the last check are checked again.
function checkSpelling() {
  const value = text.value;
  const plain = preeditStart >= 0 ? value.slice(0, preeditStart) + value.slice(preeditStart + preeditLength) : value;
  marks = kolmira.misspelledAfterEdit(marks, checkedText, plain);
  checkedText = plain;
}

// The marks in the text as it shows, the preedit in it.
function shownMarks() {
  if (preeditStart < 0) return marks;
  return marks.filter(([start, end]) => end <= preeditStart || start >= preeditStart)
    .map(([start, end]) => (start >= preeditStart ? [start + preeditLength, end + preeditLength] : [start, end]));
}

function keepUserFiles() {
  // Saving replaces what the store holds: not before its files are back.
  if (!filesRestored) return;
  clearTimeout(saveTimer);
  saveTimer = setTimeout(() => store.save(kolmira.userFiles()), 200);
}

// Replaces the preedit (or the selection, when there is none) by `commit`
// followed by the session's new preedit.
function applyToText(commit) {
  const [start, end] = preeditStart >= 0 ? [preeditStart, preeditStart + preeditLength] : text.selection;
  const preedit = session.composing ? session.preedit : '';
  if (commit === '' && preedit === '' && preeditStart < 0) return;
  // Only the changed range is replaced: a long text is not written anew per key.
  text.replace(start, end, commit + preedit);
  preeditStart = preedit ? start + commit.length : -1;
  preeditLength = preedit.length;
  if (commit || end > start) checkSpelling();
}

// The text, the backdrop and the list's place are written with the next
// frame, once for all the keys before it.
let layoutPending = false;
function layoutSoon() {
  if (layoutPending) return;
  layoutPending = true;
  requestAnimationFrame(() => {
    const began = performance.now();
    layoutPending = false;
    layoutNow();
    window.kolmiraFrameTimings.push(performance.now() - began);
  });
}

function layoutNow() {
  text.flush();
  renderBackdrop(backdrop, editor, preeditStart, preeditLength, shownMarks());
  keepCaretInView(backdrop, editor);
  if (listbox.hidden) return;
  const caret = caretRect(backdrop);
  listbox.style.left = `${Math.max(0, Math.min(caret.left, editor.clientWidth - listbox.offsetWidth))}px`;
  listbox.style.top = `${caret.bottom + 4}px`;
}

// The list's elements are made once and refilled per key.
const optionPool = [];
const pageMark = document.createElement('span');
pageMark.className = 'page';
pageMark.setAttribute('aria-hidden', 'true');

function option(slot) {
  if (!optionPool[slot]) {
    const element = document.createElement('div');
    element.role = 'option';
    const number = document.createElement('span');
    number.className = 'number';
    number.textContent = String(slot + 1);
    number.setAttribute('aria-hidden', 'true');
    element.append(number, document.createTextNode(''));
    optionPool[slot] = element;
  }
  return optionPool[slot];
}

function setText(node, content) {
  if (node.textContent !== content) node.textContent = content;
}

let announced = '';

function showCandidates() {
  const list = session.composing ? session.candidates : [];
  layoutSoon();
  if (list.length === 0) {
    listbox.hidden = true;
    listbox.replaceChildren();
    announced = '';
    return;
  }
  const { start, end, index, count } = session.page;
  const shown = [];
  for (let i = start; i < end; ++i) {
    const element = option(i - start);
    element.id = `candidate-${i}`;
    element.dataset.index = String(i);
    element.setAttribute('aria-selected', String(i === session.selectedIndex));
    setText(element.lastChild, list[i]);
    shown.push(element);
  }
  if (count > 1) {
    setText(pageMark, `${index + 1} / ${count}`);
    shown.push(pageMark);
  }
  // The elements are put in again only when the list's length changes.
  if (listbox.childNodes.length !== shown.length || shown.some((element, i) => listbox.childNodes[i] !== element)) {
    listbox.replaceChildren(...shown);
  }
  listbox.hidden = false;
  const message = `${list[session.selectedIndex]}, ${session.selectedIndex + 1} of ${list.length}`;
  if (message !== announced) {
    announced = message;
    announce.textContent = message;
  }
}

// Space and Return that the session leaves to the field are typed by the
// page, into the text that waits for the next frame: for the browser to type
// them, that text would have to be written first, which costs Chromium
// milliseconds inside a key handler (more the longer the text).
const TYPED_BY_PAGE = { ' ': ' ', Enter: '\n' };

function onKeyDown(event) {
  if (!session || event.isComposing) return;
  const began = performance.now();
  const { handled, commit } = session.handleKey(event);
  const typed = handled || event.ctrlKey || event.altKey || event.metaKey ? undefined : TYPED_BY_PAGE[event.key];
  applyToText(commit + (typed ?? ''));
  // The browser's own action needs the text as the keys left it.
  if (handled || typed !== undefined) event.preventDefault();
  else if (!MODIFIER_KEYS.has(event.key)) text.flush();
  showCandidates();
  window.kolmiraTimings.push(performance.now() - began);
}

// Anything that moves the caret away from the word, or pastes, ends it as it shows.
function commitWord() {
  if (session?.composing) {
    applyToText(session.commit());
    showCandidates();
  }
  text.flush();
}

function chooseWithPointer(event) {
  const option = event.target.closest('[role=option]');
  if (!option) return;
  event.preventDefault();
  applyToText(session.choose(Number(option.dataset.index)));
  showCandidates();
  editor.focus();
}

const guessMenu = $('guesses');

// Right-click (or the context-menu key) on a misspelled word offers guesses.
function showGuesses(event) {
  commitWord();
  const caret = editor.selectionStart;
  const mark = marks.find(([start, end]) => start <= caret && caret <= end);
  if (!mark || editor.selectionEnd !== caret) return;
  event.preventDefault();
  const [start, end] = mark;
  const guesses = kolmira.spellingGuesses(editor.value.slice(start, end));
  const items = guesses.map((guess) => {
    const item = document.createElement('button');
    item.type = 'button';
    item.role = 'menuitem';
    item.tabIndex = -1;
    item.dataset.start = String(start);
    item.dataset.end = String(end);
    item.textContent = guess;
    return item;
  });
  if (items.length === 0) {
    const none = document.createElement('button');
    none.role = 'menuitem';
    none.disabled = true;
    none.textContent = 'No guesses';
    items.push(none);
  }
  guessMenu.replaceChildren(...items);
  guessMenu.hidden = false;
  const box = editor.getBoundingClientRect();
  const caretBox = caretRect(backdrop);
  const x = event.clientX || box.left + caretBox.left;
  const y = event.clientY || box.top + caretBox.bottom;
  guessMenu.style.left = `${x}px`;
  guessMenu.style.top = `${y}px`;
  items[0].focus();
}

function closeGuesses(refocus = true) {
  if (guessMenu.hidden) return;
  guessMenu.hidden = true;
  if (refocus) editor.focus();
}

function onGuessMenuKey(event) {
  const items = [...guessMenu.querySelectorAll('[role=menuitem]')];
  const at = items.indexOf(document.activeElement);
  if (event.key === 'Escape') closeGuesses();
  else if (event.key === 'ArrowDown') items[(at + 1) % items.length].focus();
  else if (event.key === 'ArrowUp') items[(at - 1 + items.length) % items.length].focus();
  else return;
  event.preventDefault();
}

function replaceWord(start, end, word) {
  text.flush();
  editor.value = editor.value.slice(0, start) + word + editor.value.slice(end);
  editor.setSelectionRange(start + word.length, start + word.length);
  closeGuesses();
  checkSpelling();
  layoutSoon();
}

function readSettingsForm() {
  return {
    casualTyping: $('casualTyping').checked,
    phoneticOnly: $('phoneticOnly').checked,
    layout: $('layout').value,
    bijoy: $('bijoy').checked,
  };
}

function fillSettingsForm(settings) {
  for (const name of kolmira.layouts()) {
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name;
    $('layout').append(option);
  }
  $('casualTyping').checked = settings.casualTyping;
  $('phoneticOnly').checked = settings.phoneticOnly;
  $('layout').value = kolmira.layouts().includes(settings.layout) ? settings.layout : 'phonetic';
  $('bijoy').checked = settings.bijoy;
}

// The engine's code is compiled function by function at first use, and a
// dictionary block's trie is built at its first search: a key typed and
// dropped while the page waits for the user keeps that work off the user's
// first key.
function warmUpWhenIdle() {
  const whenIdle = window.requestIdleCallback ?? ((work) => setTimeout(work, 0));
  whenIdle(() => {
    if (session.composing || readSettingsForm().layout !== 'phonetic') return;
    session.handleKey({ key: 'a' });
    session.handleKey({ key: 'Escape' });
  }, { timeout: 200 });
}

async function start() {
  performance.mark('kolmira-page');
  if (typeof WebAssembly !== 'object') {
    say('This browser cannot run WebAssembly, which Kolmira needs.');
    return;
  }
  const compiled = await engineCode;
  kolmira = await loadKolmira(compiled ? { wasmModule: compiled } : {});
  performance.mark('kolmira-instantiated');
  fillSettingsForm(loadSettings());
  // The engine's tables are built while the browser opens the store.
  kolmira.preload(readSettingsForm());
  performance.mark('kolmira-tables');
  // Opening the store the first time can take the browser longer than all
  // the rest, and then it holds nothing: typing does not wait for it. Files
  // it reads later are put in place then, and the engine reads them at the
  // next word.
  storedFiles.then((files) => {
    kolmira.restoreUserFiles(files);
    filesRestored = true;
    if (store.problem) say(store.problem);
    store.onProblem = say;
  });
  // A store that has answered already is restored before the first session
  // (the reaction above runs before this function goes on).
  await null;
  session = kolmira.session(readSettingsForm(), { onCommit: keepUserFiles });
  $('settings').addEventListener('change', () => {
    const chosen = readSettingsForm();
    saveSettings(chosen);
    applyToText(session.applySettings(chosen).commit);
    showCandidates();
  });
  editor.addEventListener('keydown', onKeyDown);
  editor.addEventListener('paste', commitWord);
  editor.addEventListener('blur', commitWord);
  editor.addEventListener('pointerdown', commitWord);
  editor.addEventListener('input', () => {
    preeditStart = -1;
    checkSpelling();
    layoutSoon();
  });
  editor.addEventListener('contextmenu', showGuesses);
  guessMenu.addEventListener('keydown', onGuessMenuKey);
  guessMenu.addEventListener('click', (event) => {
    const item = event.target.closest('[role=menuitem]');
    if (item && !item.disabled) replaceWord(Number(item.dataset.start), Number(item.dataset.end), item.textContent);
  });
  document.addEventListener('pointerdown', (event) => { if (!guessMenu.contains(event.target)) closeGuesses(false); });
  editor.addEventListener('scroll', () => { backdrop.scrollTop = editor.scrollTop; });
  listbox.addEventListener('pointerdown', chooseWithPointer);
  $('copy').addEventListener('click', async () => {
    commitWord();
    try {
      await navigator.clipboard.writeText(editor.value);
      say('Copied.');
    } catch {
      editor.select();
      say('Press Ctrl-C to copy the selected text.');
    }
  });
  $('clear').addEventListener('click', () => {
    session.handleKey({ key: 'Escape' });
    text.discard();
    preeditStart = -1;
    editor.value = '';
    checkSpelling();
    showCandidates();
    editor.focus();
  });
  editor.disabled = false;
  editor.focus();
  if (!store.problem) say('');
  performance.mark('kolmira-ready');
  warmUpWhenIdle();
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(() => { /* works online only */ });
  }
}

start().catch((error) => say(`Kolmira could not start: ${error.message}`));
