// SPDX-License-Identifier: GPL-3.0-or-later
// A typing session follows the desktop controller's key table, row by row;
// remembers choices across sessions through the user's files; and keeps the
// word being composed when the settings change.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { PACKAGE_DIR, packageModule } from '../paths.mjs';

const { loadKolmira, PAGE_SIZE } = await packageModule('kolmira.mjs');
const kolmira = await loadKolmira();

const key = (name, modifiers = {}) => ({ key: name, ...modifiers });
function typed(text, settings) {
  const session = kolmira.session(settings);
  for (const c of text) assert.equal(session.handleKey(key(c)).handled, true, c);
  return session;
}
// A choice made for "kemon" (its fourth candidate), and the user files that keep it.
function keptChoice() {
  const first = typed('kemon');
  const chosen = first.candidates[3];
  first.choose(3);
  return { chosen, kept: kolmira.userFiles() };
}

test('the key table while a word is composed', async (t) => {
  // [row, keys after typing "ami", expected { handled, commit } of the last
  // key (commit as a function of the state before it), composing after]
  const rows = [
    ['Space commits the shown word and passes the space', [key(' ')], (s) => ({ handled: false, commit: s.preedit }), false],
    ['Return commits without a line break', [key('Enter')], (s) => ({ handled: true, commit: s.preedit }), false],
    ['Escape drops the word', [key('Escape')], () => ({ handled: true, commit: '' }), false],
    ['a digit chooses on the visible page', [key('3')], (s) => ({ handled: true, commit: s.candidates[2] }), false],
    ['Control chords commit and reach the page', [key('c', { ctrlKey: true })], (s) => ({ handled: false, commit: s.preedit }), false],
    ['Home, End and Delete commit and pass', [key('Home')], (s) => ({ handled: false, commit: s.preedit }), false],
    ['Backspace edits the word', [key('Backspace')], () => ({ handled: true, commit: '' }), true],
    ['a modifier alone leaves the word', [key('Control', { ctrlKey: true })], () => ({ handled: false, commit: '' }), true],
    ['Tab moves the highlight', [key('Tab')], () => ({ handled: true, commit: '' }), true],
  ];
  for (const [name, keys, expected, composing] of rows) {
    await t.test(name, () => {
      const session = typed('ami');
      for (const k of keys.slice(0, -1)) session.handleKey(k);
      const want = expected(session);
      assert.deepEqual(session.handleKey(keys.at(-1)), want);
      assert.equal(session.composing, composing);
    });
  }
});

test('between words: digits are Bengali, editing keys are the field\'s own', () => {
  const session = kolmira.session();
  assert.deepEqual(session.handleKey(key('7')), { handled: true, commit: '৭' });
  for (const name of ['Backspace', 'Enter', 'Escape', 'Tab', 'ArrowDown', ' ', 'Home', 'F5', 'Unidentified']) {
    assert.deepEqual(session.handleKey(key(name)), { handled: false, commit: '' }, name);
  }
});

test('the highlight: Tab, Shift-Tab wrapping, arrows, and pages of nine', () => {
  const session = typed('ami');
  const count = session.candidates.length;
  assert.ok(count > PAGE_SIZE, 'a second page');
  session.handleKey(key('ArrowRight'));
  assert.equal(session.selectedIndex, 1);
  assert.equal(session.preedit, session.candidates[1]);
  session.handleKey(key('Tab', { shiftKey: true }));
  session.handleKey(key('ArrowLeft'));
  assert.equal(session.selectedIndex, count - 1, 'backwards from the first wraps to the last');
  session.handleKey(key('ArrowUp'));
  assert.deepEqual([session.selectedIndex, session.page.index], [0, 0], 'Up turns back to the first page');
  session.handleKey(key('ArrowUp'));
  assert.equal(session.selectedIndex, count - 1, 'no page before: one candidate back');
  session.handleKey(key('ArrowDown'));
  session.handleKey(key('ArrowDown'));
  assert.deepEqual([session.selectedIndex, session.page.index], [PAGE_SIZE, 1], 'Down turns to the second page');
  const onSecondPage = session.candidates[PAGE_SIZE];
  assert.deepEqual(session.handleKey(key('1')), { handled: true, commit: onSecondPage });
});

test('a mouse choice commits that candidate and is remembered for the next time', () => {
  const first = typed('kemon');
  const chosen = first.candidates[2];
  assert.equal(first.choose(2), chosen);
  assert.equal(first.composing, false);
  const files = kolmira.userFiles().map(([name]) => name);
  assert.ok(files.includes('phonetic-candidate-selection.json'), files.join(', '));
  const again = typed('kemon');
  assert.equal(again.preedit, chosen);
});

test('a page\'s way in: the module compiled beforehand, the tables preloaded, then the kept files restored and read', async () => {
  const { chosen, kept } = keptChoice();
  const compiled = WebAssembly.compile(await readFile(path.join(PACKAGE_DIR, 'zorel.wasm')));
  const fresh = await loadKolmira({ wasmModule: compiled });
  fresh.preload({});
  fresh.restoreUserFiles(kept);
  const session = fresh.session();
  for (const c of 'kemon') session.handleKey(key(c));
  assert.equal(session.preedit, chosen);
});

test('kept files restored while a session lives are read at its next word', async () => {
  const { chosen, kept } = keptChoice();
  const fresh = await loadKolmira();
  const session = fresh.session();
  for (const c of 'ami ') session.handleKey(key(c));
  fresh.restoreUserFiles(kept);
  for (const c of 'kemon') session.handleKey(key(c));
  assert.equal(session.preedit, chosen);
});

test('a corrupt user file is set aside and typing goes on', async () => {
  const fresh = await loadKolmira();
  fresh.restoreUserFiles([['phonetic-candidate-selection.json', new TextEncoder().encode('{not json')],
    ['../outside', new Uint8Array([1])]]);
  const session = fresh.session();
  for (const c of 'ami') session.handleKey(key(c));
  const second = session.candidates[1];
  assert.equal(session.choose(1), second);
  const names = fresh.userFiles().map(([name]) => name);
  assert.ok(names.some((n) => n.startsWith('phonetic-candidate-selection.json.corrupt')), names.join(', '));
});

test('new settings keep the word being composed', () => {
  const session = typed('ami');
  assert.deepEqual(session.applySettings({ casualTyping: false }), { commit: '' });
  assert.equal(session.composing, true);
  assert.equal(session.preedit, kolmira.convert('ami', { casual: false }));
  // The same keys on a fixed layout.
  assert.deepEqual(session.applySettings({ layout: 'bd-probhat' }), { commit: '' });
  assert.equal(session.preedit, typed('ami', { layout: 'bd-probhat' }).preedit);
  assert.throws(() => session.applySettings({ layout: 'no-such-layout' }), /No layout named "no-such-layout"/);
});

test('fixed layouts type their own letters; Bijoy output for the legacy fonts', () => {
  const unicode = typed('kmi', { layout: 'bd-probhat' });
  assert.equal(unicode.preedit, 'কমি');
  const bijoy = typed('kmi', { layout: 'bd-probhat', bijoy: true });
  assert.equal(bijoy.preedit, 'Kwg');
});

test('conversion options of the module', () => {
  assert.equal(kolmira.convert('"ami"', { straightQuotes: true, casual: false }), '"আমি"');
  assert.equal(kolmira.convert('a\0b', { casual: false }), 'আ\0ব');
});
