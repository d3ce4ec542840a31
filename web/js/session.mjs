// SPDX-License-Identifier: GPL-3.0-or-later
// A typing session for one text field: keys in, the word being composed
// (the preedit), the candidates and the committed text out. It follows the
// desktop controller's key table: chords with Control, Alt or Meta end the
// word and reach the page; Space commits and types the space; Return commits
// without a line break; Escape drops the word; Backspace edits it; Tab,
// Shift-Tab and the Left/Right arrows move the highlight; Up/Down turn pages
// (or move one candidate where there is no page that way); digits choose on
// the visible page while composing and type Bengali digits between words.

export const PAGE_SIZE = 9;
const BENGALI_DIGITS = ['০', '১', '২', '৩', '৪', '৫', '৬', '৭', '৮', '৯'];
const LIST_KEYS = new Set(['Tab', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']);
const PASSING_EDIT_KEYS = new Set(['Home', 'End', 'Delete']);
// A modifier pressed alone is no key yet: the chord it begins decides.
export const MODIFIER_KEYS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'Fn', 'OS']);

export class TypingSession {
  // `engine` is an Engine; `onCommit(index, text)` is told of every
  // committed candidate, so that the user's files can be kept.
  constructor(engine, settings = {}, { onCommit } = {}) {
    this.engine = engine;
    this.onCommit = onCommit ?? (() => {});
    this.config = 0;
    this.context = 0;
    this.suggestion = 0;
    this.selectedIndex = 0;
    this.sessionKeys = [];
    this.applySettings(settings);
  }

  get m() { return this.engine.module; }

  // New settings rebuild the engine; the word being composed is typed again
  // into it and stays composed, or, should the new engine end it, is
  // committed as it stood. Returns the text committed so ({ commit }).
  applySettings(settings) {
    const newConfig = this.engine.newConfig(settings);
    const oldConfig = this.config;
    const oldContext = this.context;
    const wasComposing = oldContext !== 0 && this.m._zorel_context_ongoing_input_session(oldContext);
    this.config = newConfig;
    this.context = this.m._zorel_context_new_with_config(newConfig);
    let commit = '';
    let replayed = 0;
    if (wasComposing) {
      for (const key of this.sessionKeys) {
        if (replayed) this.m._zorel_suggestion_free(replayed);
        replayed = key.backspace ? this.m._zorel_context_backspace_event(this.context, false)
          : this.m._zorel_get_suggestion_for_key(this.context, key.code, key.shift ? 1 : 0, key.selection);
      }
      if (!this.ongoing()) {
        if (replayed) this.m._zorel_suggestion_free(replayed);
        replayed = 0;
        const fresh = this.context;
        this.context = oldContext;
        commit = this.commitSelected();
        this.m._zorel_context_free(this.context);
        this.context = fresh;
        this.sessionKeys = [];
      }
    }
    this.freeSuggestion();
    if (oldContext && this.context !== oldContext) this.m._zorel_context_free(oldContext);
    if (oldConfig) this.m._zorel_config_free(oldConfig);
    this.suggestion = replayed;
    const kept = this.selectedIndex;
    if (!this.suggestion) this.selectedIndex = 0;
    else {
      this.selectRemembered();
      if (kept < this.candidateCount()) this.selectedIndex = kept;
    }
    return { commit };
  }

  dispose() {
    this.freeSuggestion();
    if (this.context) this.m._zorel_context_free(this.context);
    if (this.config) this.m._zorel_config_free(this.config);
    this.context = this.config = 0;
  }

  // --- What the field shows.

  get composing() { return this.context !== 0 && this.ongoing(); }

  // The word being composed as the highlighted candidate shows it.
  get preedit() {
    const s = this.suggestion;
    if (!this.composing || !s || this.m._zorel_suggestion_is_empty(s)) return '';
    let index = 0;
    if (!this.m._zorel_suggestion_is_lonely(s)) {
      const count = this.m._zorel_suggestion_get_length(s);
      if (count === 0) return '';
      index = Math.min(this.selectedIndex, count - 1);
    }
    return this.engine.take(this.m._zorel_suggestion_get_pre_edit_text(s, index)) ?? '';
  }

  // The candidates to choose from; empty when there is no list.
  get candidates() {
    if (!this.hasCandidateList()) return [];
    const count = this.m._zorel_suggestion_get_length(this.suggestion);
    const list = [];
    for (let i = 0; i < count; ++i) list.push(this.engine.take(this.m._zorel_suggestion_get_suggestion(this.suggestion, i)));
    return list;
  }

  // The Roman text typed, shown beside the list.
  get auxiliaryText() {
    if (!this.hasCandidateList()) return '';
    return this.engine.take(this.m._zorel_suggestion_get_auxiliary_text(this.suggestion)) ?? '';
  }

  // The visible page: its first index and the index after its last.
  get page() {
    const count = this.candidateCount();
    const index = Math.floor(this.selectedIndex / PAGE_SIZE);
    const start = index * PAGE_SIZE;
    return { index, count: Math.max(1, Math.ceil(count / PAGE_SIZE)), start, end: Math.min(start + PAGE_SIZE, count) };
  }

  // --- Keys. `event` has the names of a DOM KeyboardEvent: key, shiftKey,
  // ctrlKey, altKey, metaKey. Returns { handled, commit }: whether the key
  // was consumed (else the field does its usual with it, after `commit` is
  // inserted), and the text to insert at the caret in place of the preedit.
  handleKey(event) {
    const result = { handled: false, commit: '' };
    const out = (handled) => ({ ...result, handled });
    const key = event.key;
    if (MODIFIER_KEYS.has(key)) return out(false);
    if (event.ctrlKey || event.altKey || event.metaKey) return out(this.commitAndPass(result));
    if (key === 'Enter') return out(this.handleEnter(result));
    if (key === ' ' || key === 'Spacebar') return out(this.commitAndPass(result));
    if (key === 'Backspace') return out(this.handleBackspace());
    if (key === 'Escape') return out(this.handleEscape());
    if (LIST_KEYS.has(key)) return out(this.handleListKey(event, result));
    if (PASSING_EDIT_KEYS.has(key)) return out(this.commitAndPass(result));
    if (typeof key !== 'string' || [...key].length !== 1) return out(false);
    if (key >= '0' && key <= '9') {
      const consumed = this.handleDigit(Number(key), result);
      if (consumed !== undefined) return out(consumed);
    }
    return out(this.handleCharacter(key, Boolean(event.shiftKey), result));
  }

  // A mouse choice of candidate `index`; returns the text to insert.
  choose(index) {
    if (!this.composing) return '';
    return this.commitCandidate(index);
  }

  // Ends the word as it shows (the field loses focus); returns the text to insert.
  commit() { return this.composing ? this.commitSelected() : ''; }

  // --- The rows of the key table.

  ongoing() { return Boolean(this.m._zorel_context_ongoing_input_session(this.context)); }

  hasCandidateList() {
    const s = this.suggestion;
    return Boolean(s) && !this.m._zorel_suggestion_is_empty(s) && !this.m._zorel_suggestion_is_lonely(s);
  }

  inLonelySession() {
    const s = this.suggestion;
    return this.ongoing() && Boolean(s) && !this.m._zorel_suggestion_is_empty(s) && Boolean(this.m._zorel_suggestion_is_lonely(s));
  }

  candidateCount() {
    const s = this.suggestion;
    if (!s || this.m._zorel_suggestion_is_lonely(s)) return 0;
    return this.m._zorel_suggestion_get_length(s);
  }

  freeSuggestion() {
    if (this.suggestion) this.m._zorel_suggestion_free(this.suggestion);
    this.suggestion = 0;
  }

  setSuggestion(pointer) {
    this.freeSuggestion();
    this.suggestion = pointer;
  }

  commitAndPass(result) {
    if (this.ongoing()) result.commit += this.commitSelected();
    return false;
  }

  handleEnter(result) {
    if (!this.ongoing()) return false;
    result.commit += this.commitSelected();
    return true;
  }

  handleBackspace() {
    if (!this.ongoing()) return false;
    this.sessionKeys.push({ code: 0, shift: false, selection: 0, backspace: true });
    this.setSuggestion(this.m._zorel_context_backspace_event(this.context, false));
    if (this.ongoing()) this.selectRemembered();
    else this.freeSuggestion();
    return true;
  }

  handleEscape() {
    if (!this.ongoing()) return false;
    this.m._zorel_context_finish_input_session(this.context);
    this.freeSuggestion();
    return true;
  }

  handleListKey(event, result) {
    if (!this.ongoing()) return false;
    // A lonely word has no list to move in: it is committed, the key passed.
    if (this.inLonelySession()) return this.commitAndPass(result);
    switch (event.key) {
      case 'Tab': this.stepCandidate(!event.shiftKey); break;
      case 'ArrowLeft':
      case 'ArrowRight': this.stepCandidate(event.key === 'ArrowRight'); break;
      default: if (!this.turnPage(event.key === 'ArrowDown' ? 1 : -1)) this.stepCandidate(event.key === 'ArrowDown');
    }
    return true;
  }

  // Undefined when the digit is an ordinary key after all.
  handleDigit(digit, result) {
    if (!this.ongoing()) {
      result.commit += BENGALI_DIGITS[digit];
      return true;
    }
    if (digit === 0) return undefined;
    if (this.inLonelySession()) {
      result.commit += this.commitSelected() + BENGALI_DIGITS[digit];
      return true;
    }
    const { start, end } = this.page;
    const index = start + digit - 1;
    if (index >= end) return undefined;  // beyond the visible page: an ordinary key
    result.commit += this.commitCandidate(index);
    return true;
  }

  handleCharacter(character, shift, result) {
    const code = this.m._tenvo_keycode_for_char(character.codePointAt(0));
    if (code === 0) return this.commitAndPass(result);
    // The engine carries the selection in 8 bits; a higher index is capped.
    const selection = Math.min(this.selectedIndex, 255);
    if (!this.ongoing()) this.sessionKeys = [];
    this.sessionKeys.push({ code, shift, selection, backspace: false });
    this.setSuggestion(this.m._zorel_get_suggestion_for_key(this.context, code, shift ? 1 : 0, selection));
    if (this.ongoing()) {
      this.selectRemembered();
      return true;
    }
    // The engine ended the word with this key.
    const s = this.suggestion;
    if (s && !this.m._zorel_suggestion_is_empty(s)) {
      if (!this.m._zorel_suggestion_is_lonely(s)) result.commit += this.commitSelected();
      else result.commit += this.engine.take(this.m._zorel_suggestion_get_lonely_suggestion(s)) ?? '';
    }
    this.freeSuggestion();
    return true;
  }

  // The highlight starts on the user's earlier choice for this input.
  selectRemembered() {
    if (!this.hasCandidateList()) return;
    const count = this.m._zorel_suggestion_get_length(this.suggestion);
    const previous = this.m._zorel_suggestion_previously_selected_index(this.suggestion);
    this.selectedIndex = previous < count ? previous : 0;
  }

  commitSelected() { return this.commitCandidate(this.selectedIndex); }

  commitCandidate(index) {
    const s = this.suggestion;
    let text = '';
    if (!s || this.m._zorel_suggestion_is_empty(s)) {
      this.m._zorel_context_finish_input_session(this.context);
    } else if (this.m._zorel_suggestion_is_lonely(s)) {
      text = this.engine.take(this.m._zorel_suggestion_get_lonely_suggestion(s)) ?? '';
      this.m._zorel_context_finish_input_session(this.context);
      this.selectedIndex = 0;
    } else {
      const count = this.m._zorel_suggestion_get_length(s);
      const i = Math.min(Math.max(index, 0), count - 1);
      text = this.engine.take(this.m._zorel_suggestion_get_suggestion(s, i)) ?? '';
      this.m._zorel_context_candidate_committed(this.context, i);
      this.selectedIndex = 0;
      this.onCommit(i, text, this.engine.take(this.m._zorel_context_last_save_error(this.context)));
    }
    this.freeSuggestion();
    return text;
  }

  stepCandidate(forward) {
    const n = this.candidateCount();
    if (n === 0) return;
    this.selectedIndex = forward ? (this.selectedIndex + 1) % n : (this.selectedIndex === 0 ? n - 1 : this.selectedIndex - 1);
  }

  turnPage(delta) {
    const { index, count } = this.page;
    const next = index + delta;
    if (count < 2 || next < 0 || next >= count) return false;
    this.selectedIndex = next * PAGE_SIZE;
    return true;
  }
}
