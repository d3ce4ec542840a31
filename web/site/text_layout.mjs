// SPDX-License-Identifier: GPL-3.0-or-later
// The backdrop behind the text area: the same text in the same font and
// wrapping, with the preedit underlined, misspelled words marked and an
// empty mark at the caret, whose place is where the candidates open.

function span(className, text) {
  const element = document.createElement('span');
  element.className = className;
  element.textContent = text;
  return element;
}

// `marks` are [start, end) ranges of misspelled words, in order, none
// overlapping the preedit.
export function renderBackdrop(backdrop, editor, preeditStart, preeditLength, marks = []) {
  const text = editor.value;
  const caret = preeditStart >= 0 ? preeditStart + preeditLength : editor.selectionEnd;
  const cuts = [];
  for (const [start, end] of marks) cuts.push({ start, end, className: 'misspelled' });
  if (preeditStart >= 0) cuts.push({ start: preeditStart, end: preeditStart + preeditLength, className: 'preedit' });
  cuts.sort((a, b) => a.start - b.start);
  const nodes = [];
  let at = 0;
  const plain = (end) => {
    if (end <= at) return;
    if (caret >= at && caret < end) {
      nodes.push(text.slice(at, caret), span('caret', ''), text.slice(caret, end));
    } else nodes.push(text.slice(at, end));
    at = end;
  };
  for (const cut of cuts) {
    if (cut.start < at) continue;
    plain(cut.start);
    nodes.push(span(cut.className, text.slice(cut.start, cut.end)));
    at = cut.end;
    if (caret === at) nodes.push(span('caret', ''));
  }
  plain(text.length);
  if (caret === text.length && !nodes.some((n) => n instanceof Element && n.className === 'caret')) {
    nodes.push(span('caret', ''));
  }
  // A final line break shows a last empty line only with something after it.
  nodes.push('\u200b');
  backdrop.replaceChildren(...nodes);
  backdrop.scrollTop = editor.scrollTop;
}

// The caret's box in the coordinates of the editor's container.
export function caretRect(backdrop) {
  const caret = backdrop.querySelector('.caret');
  if (!caret) return { left: 0, bottom: 0 };
  const line = parseFloat(getComputedStyle(backdrop).lineHeight) || 24;
  const left = caret.offsetLeft;
  const top = caret.offsetTop - backdrop.scrollTop;
  return { left, bottom: top + line };
}
