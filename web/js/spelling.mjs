// SPDX-License-Identifier: GPL-3.0-or-later
// Spelling in the browser, through the engine's own word list (the desktop
// checker's Unicode library is not available to WebAssembly): a Bengali
// word is misspelled when the built-in list lacks it; guesses are the known
// words one edit away, the common Bengali slips (ি/ী, ু/ূ, শ/ষ/স, ন/ণ, জ/য,
// র/ড়, a hasanta left out or added) first.

const SLIP_GROUPS = [['ি', 'ী'], ['ু', 'ূ'], ['ই', 'ঈ'], ['উ', 'ঊ'], ['শ', 'ষ', 'স'], ['ন', 'ণ'], ['জ', 'য'], ['র', 'ড়'],
  ['ত', 'ৎ']];
const HASANTA = '্';
const MAX_GUESSES = 8;
// The letters and signs an edit may put in.
const LETTERS = [...'অআইঈউঊঋএঐওঔকখগঘঙচছজঝঞটঠডঢণতথদধনপফবভমযরলশষসহড়ঢ়য়ৎংঃঁািীুূৃেৈোৌ্'];
const BENGALI_WORD = /[\u0980-\u09FF\u200C\u200D]+/gu;
const isWordUnit = (unit) => unit !== undefined && /[\u0980-\u09FF\u200C\u200D]/u.test(unit);
// The word list spells ড় ঢ় য় precomposed; text from elsewhere may not.
const NUKTA_FORMS = [['\u09A1\u09BC', '\u09DC'], ['\u09A2\u09BC', '\u09DD'], ['\u09AF\u09BC', '\u09DF']];
const precomposed = (word) => NUKTA_FORMS.reduce((w, [from, to]) => w.replaceAll(from, to), word);
// What an edit costs: the common slips least, then a vowel sign put in or
// left out, then any other edit.
const SLIP = 1;
const VOWEL_SIGN = 2;
const OTHER = 3;
const VOWEL_SIGNS = new Set([...'ািীুূৃেৈোৌ']);

export class Spelling {
  constructor(engine) {
    this.engine = engine;
    this.known = new Map();
  }

  isKnown(text) {
    const word = precomposed(text);
    let known = this.known.get(word);
    if (known === undefined) {
      known = Boolean(this.engine.withString(word, (p) => this.engine.module._zorel_word_is_known(p)));
      if (this.known.size > 50000) this.known.clear();
      this.known.set(word, known);
    }
    return known;
  }

  // The misspelled Bengali words of `text` as [start, end) ranges in UTF-16 units.
  misspelled(text) {
    const ranges = [];
    for (const match of text.matchAll(BENGALI_WORD)) {
      const word = match[0];
      // Digits and danda alone are no words.
      if (!/[\u0985-\u09E1]/u.test(word)) continue;
      if (!this.isKnown(word)) ranges.push([match.index, match.index + word.length]);
    }
    return ranges;
  }

  // The marks of `after` from the marks of `before` (misspelled(before)):
  // only the words around the edited part are checked again, the marks
  // before it are kept and those after it move with the text.
  misspelledAfterEdit(marks, before, after) {
    let prefix = 0;
    const shorter = Math.min(before.length, after.length);
    while (prefix < shorter && before.charCodeAt(prefix) === after.charCodeAt(prefix)) ++prefix;
    let suffix = 0;
    while (suffix < shorter - prefix &&
      before.charCodeAt(before.length - 1 - suffix) === after.charCodeAt(after.length - 1 - suffix)) ++suffix;
    if (prefix === before.length && prefix === after.length) return marks;
    // The whole words touching the edit, in `after`.
    let from = prefix;
    while (from > 0 && isWordUnit(after[from - 1])) --from;
    let to = after.length - suffix;
    while (to < after.length && isWordUnit(after[to])) ++to;
    const shift = after.length - before.length;
    const kept = marks.filter(([, end]) => end <= from);
    const moved = marks.filter(([start]) => start >= to - shift).map(([start, end]) => [start + shift, end + shift]);
    const fresh = this.misspelled(after.slice(from, to)).map(([start, end]) => [start + from, end + from]);
    return [...kept, ...fresh, ...moved];
  }

  // Up to eight known words one edit from `word`, the common slips first.
  guesses(text) {
    const word = precomposed(text);
    const chars = [...word];
    const costs = new Map();
    const tryWord = (candidate, cost) => {
      if (candidate === word || (costs.get(candidate) ?? Infinity) <= cost) return;
      if (this.isKnown(candidate)) costs.set(candidate, cost);
    };
    const at = (i, replacement, skip = 1) => [...chars.slice(0, i), ...replacement, ...chars.slice(i + skip)].join('');
    const signCost = (c) => (VOWEL_SIGNS.has(c) ? VOWEL_SIGN : OTHER);
    chars.forEach((c, i) => {
      for (const group of SLIP_GROUPS) if (group.includes(c)) group.forEach((other) => tryWord(at(i, [other]), SLIP));
      tryWord(at(i, []), c === HASANTA ? SLIP : signCost(c));
    });
    for (let i = 1; i < chars.length; ++i) tryWord(at(i, [HASANTA], 0), SLIP);
    for (let i = 0; i + 1 < chars.length; ++i) tryWord(at(i, [chars[i + 1], chars[i]], 2), OTHER);
    for (let i = 0; i < chars.length; ++i) for (const letter of LETTERS) tryWord(at(i, [letter]), OTHER);
    for (let i = 0; i <= chars.length; ++i) for (const letter of LETTERS) tryWord(at(i, [letter], 0), signCost(letter));
    // Cheapest first; among equals, the length nearest the word's.
    const distance = (guess) => Math.abs([...guess].length - chars.length);
    return [...costs].sort(([a, ca], [b, cb]) => ca - cb || distance(a) - distance(b))
      .slice(0, MAX_GUESSES).map(([guess]) => guess);
  }
}
