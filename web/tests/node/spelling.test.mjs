// SPDX-License-Identifier: GPL-3.0-or-later
// Spelling through the engine's word list: which words of a text are
// marked, and the guesses for a misspelled one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { packageModule } from '../paths.mjs';

const { loadKolmira } = await packageModule('kolmira.mjs');
const kolmira = await loadKolmira();

test('only unknown Bengali words are marked, at their UTF-16 place', () => {
  const text = 'Hello আমি বাংলায় 😀 আমর গান, ১২৩ গাই।';
  const ranges = kolmira.misspelled(text);
  assert.deepEqual(ranges.map(([s, e]) => text.slice(s, e)), ['আমর']);
  assert.deepEqual(kolmira.misspelled(''), []);
  assert.equal(kolmira.isKnownWord('বাংলা\u09AF\u09BC'), true, 'য় as য + nukta');
});

test('after an edit, the marks are those of the whole text checked again', () => {
  const text = 'আমি আমর গান গাই, তুমি বাংলাদেষ দেখ। Hello আমর';
  const edits = [
    ['a word typed at the end', text, `${text} পৃথীবি`],
    ['a known word split into unknown parts', text, text.replace('গান', 'গ ান')],
    ['two unknown words joined', text, text.replace('আমর গান', 'আমরগান')],
    ['a misspelling corrected, the later marks moved', text, text.replace('আমর', 'আমার')],
    ['a word made unknown before other marks', text, text.replace('আমি', 'আমিি')],
    ['the same letter added beside itself', 'আমম', 'আমমম'],
    ['everything cleared', text, ''],
    ['pasted into an empty text', '', text],
    ['nothing changed', text, text],
  ];
  for (const [name, before, after] of edits) {
    assert.deepEqual(kolmira.misspelledAfterEdit(kolmira.misspelled(before), before, after), kolmira.misspelled(after), name);
  }
});

test('guesses: known words one edit away, the common slips first, eight at most', () => {
  const cases = [
    ['আমর', 'আমার'],       // a vowel sign left out
    ['বাংলাদেষ', 'বাংলাদেশ'], // শ/ষ
    ['পৃথীবি', 'পৃথিবী'],    // two slips: not one edit away
  ];
  for (const [word, expected] of cases.slice(0, 2)) {
    const guesses = kolmira.spellingGuesses(word);
    assert.ok(guesses.includes(expected), `${word}: ${guesses.join(' ')}`);
    assert.ok(guesses.length <= 8);
    assert.ok(guesses.every((g) => kolmira.isKnownWord(g)));
  }
  assert.equal(kolmira.spellingGuesses('বাংলাদেষ')[0], 'বাংলাদেশ');
  assert.ok(!kolmira.spellingGuesses(cases[2][0]).includes(cases[2][1]));
});
