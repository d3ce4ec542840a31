// SPDX-License-Identifier: GPL-3.0-or-later
// The text area's text as the keys left it, written to the text area with
// the next frame: a change of a text area's value inside a key handler
// costs Chromium about a millisecond, the same change in a frame callback
// next to nothing, and the screen shows it only with that frame anyway.
// Replacements inside the one still waiting are merged into it.
export class PendingText {
  constructor(textarea) {
    this.textarea = textarea;
    // { start, end, text }: the textarea's [start, end) is to become `text`.
    this.edit = null;
  }

  get value() {
    const value = this.textarea.value;
    if (!this.edit) return value;
    const { start, end, text } = this.edit;
    return value.slice(0, start) + text + value.slice(end);
  }

  // The selection [start, end) as the text area will have it: a waiting
  // change leaves the caret after it (anything that could move the caret
  // meanwhile writes the change first).
  get selection() {
    if (!this.edit) return [this.textarea.selectionStart, this.textarea.selectionEnd];
    const caret = this.edit.start + this.edit.text.length;
    return [caret, caret];
  }

  // Replaces [start, end) of `value` by `text`, the caret after it.
  replace(start, end, text) {
    const edit = this.edit;
    if (edit && start >= edit.start && end <= edit.start + edit.text.length) {
      edit.text = edit.text.slice(0, start - edit.start) + text + edit.text.slice(end - edit.start);
      return;
    }
    this.flush();
    this.edit = { start, end, text };
  }

  // Writes the waiting change; needed before the browser edits or reads the
  // text area itself.
  flush() {
    if (!this.edit) return;
    const { start, end, text } = this.edit;
    this.edit = null;
    this.textarea.setRangeText(text, start, end, 'end');
  }

  discard() { this.edit = null; }
}
