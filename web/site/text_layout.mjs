// SPDX-License-Identifier: GPL-3.0-or-later
// The backdrop behind the text area: the same text in the same font and
// wrapping, with the preedit underlined, misspelled words marked and an
// empty mark at the caret, whose place is where the candidates open.

// A piece of the backdrop: plain text (className null) or a marked span.
function element(piece) {
  if (piece.className === null) return document.createTextNode(piece.text);
  const span = document.createElement('span');
  span.className = piece.className;
  span.textContent = piece.text;
  return span;
}

const samePiece = (a, b) => a.className === b.className && a.text === b.text;

// The pieces last drawn in each backdrop.
const drawn = new WeakMap();

// Puts `pieces` in place of those drawn before, keeping the unchanged ones
// at both ends: untouched nodes are not laid out and shaped again.
function patch(backdrop, pieces) {
  const old = drawn.get(backdrop) ?? [];
  if (backdrop.childNodes.length !== old.length) {
    backdrop.replaceChildren(...pieces.map(element));
    drawn.set(backdrop, pieces);
    return;
  }
  let head = 0;
  while (head < old.length && head < pieces.length && samePiece(old[head], pieces[head])) ++head;
  let tail = 0;
  while (tail < old.length - head && tail < pieces.length - head &&
    samePiece(old[old.length - 1 - tail], pieces[pieces.length - 1 - tail])) ++tail;
  const before = backdrop.childNodes[old.length - tail] ?? null;
  for (let i = old.length - tail - 1; i >= head; --i) backdrop.childNodes[i].remove();
  for (let i = head; i < pieces.length - tail; ++i) backdrop.insertBefore(element(pieces[i]), before);
  drawn.set(backdrop, pieces);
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
  const pieces = [];
  // Plain text goes in one piece per line, so that a change redraws its line only.
  const plainPiece = (part) => {
    for (const line of part.split(/(?<=\n)/u)) if (line) pieces.push({ className: null, text: line });
  };
  const caretPiece = () => pieces.push({ className: 'caret', text: '' });
  let caretShown = false;
  let at = 0;
  const plain = (end) => {
    if (end <= at) return;
    if (!caretShown && caret >= at && caret < end) {
      plainPiece(text.slice(at, caret));
      caretPiece();
      caretShown = true;
      plainPiece(text.slice(caret, end));
    } else plainPiece(text.slice(at, end));
    at = end;
  };
  for (const cut of cuts) {
    if (cut.start < at) continue;
    plain(cut.start);
    pieces.push({ className: cut.className, text: text.slice(cut.start, cut.end) });
    at = cut.end;
    if (caret === at) {
      caretPiece();
      caretShown = true;
    }
  }
  plain(text.length);
  if (caret === text.length && !caretShown) caretPiece();
  // A final line break shows a last empty line only with something after it.
  pieces.push({ className: null, text: '\u200b' });
  patch(backdrop, pieces);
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

// Scrolls the text area, and the backdrop with it, so that the caret's line
// shows: the page writes the text itself, and the browser scrolls only for
// the text it types.
export function keepCaretInView(backdrop, editor) {
  const caret = backdrop.querySelector('.caret');
  if (!caret) return;
  const style = getComputedStyle(backdrop);
  const line = parseFloat(style.lineHeight) || 24;
  const top = caret.offsetTop - (parseFloat(style.paddingTop) || 0);
  const bottom = caret.offsetTop + line + (parseFloat(style.paddingBottom) || 0);
  if (top < editor.scrollTop) editor.scrollTop = top;
  else if (bottom > editor.scrollTop + editor.clientHeight) editor.scrollTop = bottom - editor.clientHeight;
  backdrop.scrollTop = editor.scrollTop;
}
