// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/terminal_editor.h"

#include "frontend/terminal/cell_text.h"

#include "app/base/utf8.h"

#include <algorithm>

namespace kolmira {

namespace {

// Keeps a document, a cursor and the marked text in UTF-32 and derives the display from them: the
// marked text is spliced in at the cursor, the result is laid out in cells, and rectangles,
// scrolling and vertical moves read that layout. The input method counts in UTF-16 units, so its
// positions are converted on the way in and out. The scroll position is stored, not derived, so a
// change to text, cursor or geometry must be followed by keepCaretVisible.
constexpr int tabStop = 8;

// A character above U+FFFF is a surrogate pair in UTF-16, so "a" followed by U+1F600 counts 3.
std::size_t utf16Units(std::u32string_view text) {
    std::size_t units = 0;
    for (char32_t c : text) units += c > 0xFFFF ? 2 : 1;
    return units;
}

}  // namespace

// Replaces the marked text as a whole and leaves the document alone; the replacement range is
// ignored.
void TerminalEditor::setMarkedText(const AttributedText& text, TextRange selection, TextRange) {
    marked_ = decodeUtf8(text.text);
    // The selection is in UTF-16 units inside the marked text.
    std::size_t units = 0, index = 0;
    while (index < marked_.size() && units < selection.location) units += marked_[index++] > 0xFFFF ? 2 : 1;
    // A location inside a surrogate pair lands after the character: with U+1F600 first, location 1
    // gives index 1. One past the end gives the end.
    markedCaret_ = selection.location == notFound ? marked_.size() : index;
    keepCaretVisible();
}

// The composing word goes first, so that the layout made at the end of insert no longer contains
// it.
void TerminalEditor::insertText(std::string_view text, TextRange) {
    marked_.clear();
    markedCaret_ = 0;
    insert(decodeUtf8(text));
}

void TerminalEditor::insert(std::u32string_view text) {
    document_.insert(cursor_, text);
    cursor_ += text.size();
    keepCaretVisible();
}

// Unlike insertText, this puts nothing in the document; the caret falls back to the cursor.
void TerminalEditor::dropMarkedText() {
    marked_.clear();
    markedCaret_ = 0;
    keepCaretVisible();
}

// With "a", U+1F600 and "b" in the document, the cursor at index 2 and "xy" marked, this gives
// location 3 and length 2.
TextRange TerminalEditor::markedRange() const {
    if (marked_.empty()) return {notFound, 0};
    return {utf16Units(std::u32string_view(document_).substr(0, cursor_)), utf16Units(marked_)};
}

// The length is 0 because the editor has a caret but no selection; the location counts the marked
// text up to the caret.
TextRange TerminalEditor::selectedRange() const {
    return {utf16Units(std::u32string_view(document_).substr(0, cursor_)) +
                utf16Units(std::u32string_view(marked_).substr(0, markedCaret_)),
            0};
}

std::string TerminalEditor::text() const { return encodeUtf8(document_); }
std::string TerminalEditor::markedText() const { return encodeUtf8(marked_); }

// Indices below cursor_ are the same here as in the document; those after it are shifted by the
// length of the marked text.
std::u32string TerminalEditor::shownText() const {
    std::u32string shown = document_.substr(0, cursor_);
    shown += marked_;
    shown += document_.substr(cursor_);
    return shown;
}

// Returns one position more than there are characters, for the caret at the end, so the result is
// never empty and callers may take its last element.
std::vector<TerminalEditor::Position> TerminalEditor::layout() const {
    const std::u32string shown = shownText();
    const int columns = std::max(1, geometry_->columns);
    std::vector<Position> positions;
    positions.reserve(shown.size() + 1);
    // A line wraps between grapheme clusters, never inside one: a vowel
    // sign stays on the row of its letter.
    const std::vector<bool> starts = clusterStarts(shown);
    int column = 0, row = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const char32_t c = shown[i];
        if (c == U'\n') {
            // The newline has a position too, at the end of its line, where the caret can stand.
            positions.push_back({column, row});
            column = 0;
            ++row;
            continue;
        }
        // A tab reaches the next multiple of 8: from column 10 it is 6 cells wide.
        int width = c == U'\t' ? tabStop - column % tabStop : cellWidth(c);
        // The whole cluster is measured before its first character is placed. On 80 columns, a
        // two-cell cluster at column 79 would need 81, so it starts the next row.
        if (starts[i] && column > 0) {
            int clusterWidth = width;
            for (std::size_t k = i + 1; k < shown.size() && !starts[k] && shown[k] != U'\n'; ++k)
                clusterWidth += cellWidth(shown[k]);
            if (column + clusterWidth > columns) {
                column = 0;
                ++row;
            }
        } else if (width > 0 && column + width > columns) {
            column = 0;
            ++row;
        }
        positions.push_back({column, row});
        // On a terminal narrower than a tab the column would run past the edge: with 5 columns, a
        // tab at column 0 advances 5 cells, not 8.
        column += c == U'\t' ? std::min(width, columns - column) : width;
    }
    // After exactly 80 characters on 80 columns there is no cell left for the caret, so the end
    // moves to column 0 of the next row.
    if (column >= columns) {
        column = 0;
        ++row;
    }
    positions.push_back({column, row});
    return positions;
}

// Moves the view as little as needed. With 23 text rows and the top at 0, a caret on row 30 sets
// the top to 8. The last step cannot hide the caret, which is never below the last row.
void TerminalEditor::keepCaretVisible() {
    const auto positions = layout();
    const int caretRow = positions[std::min(caretIndex(), positions.size() - 1)].row;
    const int rows = geometry_->textRows();
    if (caretRow < scrollTop_) scrollTop_ = caretRow;
    if (caretRow >= scrollTop_ + rows) scrollTop_ = caretRow - rows + 1;
    // No blank rows under the text while earlier lines are off the top (a
    // taller terminal after a resize shows them again).
    scrollTop_ = std::min(scrollTop_, std::max(0, positions.back().row - rows + 1));
}

// An index past the end is taken as the end, and a position scrolled out of view gives an empty
// rectangle.
Rect TerminalEditor::rectForShownIndex(std::size_t index, bool empty) const {
    const auto positions = layout();
    const Position p = positions[std::min(index, positions.size() - 1)];
    const int screenRow = p.row - scrollTop_;
    if (screenRow < 0 || screenRow >= geometry_->textRows()) return {};
    Rect cell = geometry_->cellRect(p.column, screenRow);
    if (empty) cell.width = 0;
    return cell;
}

// The way back from utf16Units, over the shown text, so it accepts the locations markedRange and
// selectedRange give out.
std::size_t TerminalEditor::shownIndexForUtf16(std::size_t units) const {
    const std::u32string shown = shownText();
    std::size_t count = 0, index = 0;
    while (index < shown.size() && count < units) count += shown[index++] > 0xFFFF ? 2 : 1;
    return index;
}

// Only the cell of the first character is returned, though the range is reported as covered in
// full.
Rect TerminalEditor::firstRectForCharacterRange(TextRange range, TextRange* actualRange) {
    if (range.location == notFound) return {};
    if (actualRange) *actualRange = range;
    return rectForShownIndex(shownIndexForUtf16(range.location), range.length == 0);
}

TextAttributes TerminalEditor::attributesForCharacterIndex(std::size_t index, Rect* lineHeightRectangle) {
    if (lineHeightRectangle) *lineHeightRectangle = rectForShownIndex(shownIndexForUtf16(index), true);
    return {};
}

Rect TerminalEditor::caretRect() const { return rectForShownIndex(caretIndex(), true); }

// Moves by screen rows, so a wrapped line takes several steps. The position found is stored as a
// document index, which matches the shown text only while nothing is marked.
void TerminalEditor::moveVertically(int delta) {
    const auto positions = layout();
    const Position from = positions[cursor_];
    const int targetRow = from.row + delta;
    if (targetRow < 0) return;
    // The last character on the target row at or left of the column.
    std::size_t best = notFound;
    // From column 3, a row with characters at columns 0, 2 and 4 gives the one at 2. A shorter row
    // gives its last position. Below the last row nothing matches and the cursor stays.
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i].row != targetRow) continue;
        if (positions[i].column <= from.column || best == notFound) best = i;
        if (positions[i].column >= from.column) break;
    }
    if (best != notFound) cursor_ = best;
}

void TerminalEditor::applyPassedKey(const KeyEvent& event) {
    if (event.type != EventType::keyDown) return;
    const bool control = event.modifierFlags & modifier::control;
    // These bounds are newlines, not wrapped rows, so Home in a wrapped line goes to the start of
    // the whole line.
    auto lineStart = [&] {
        std::size_t i = cursor_;
        while (i > 0 && document_[i - 1] != U'\n') --i;
        return i;
    };
    auto lineEnd = [&] {
        std::size_t i = cursor_;
        while (i < document_.size() && document_[i] != U'\n') ++i;
        return i;
    };
    switch (event.key) {
    case Key::space:
        insert(U" ");
        return;
    case Key::returnKey:
    case Key::keypadEnter:
        insert(U"\n");
        return;
    case Key::tab:
        if (!(event.modifierFlags & modifier::shift)) insert(U"\t");
        return;
    case Key::backspace:
        // Erases one code point, not a cluster: after a letter with a vowel sign, the sign goes
        // and the letter stays.
        if (cursor_ > 0) document_.erase(--cursor_, 1);
        keepCaretVisible();
        return;
    case Key::left:
        if (cursor_ > 0) --cursor_;
        keepCaretVisible();
        return;
    case Key::right:
        if (cursor_ < document_.size()) ++cursor_;
        keepCaretVisible();
        return;
    case Key::up:
    case Key::down:
        moveVertically(event.key == Key::up ? -1 : 1);
        keepCaretVisible();
        return;
    case Key::escape:
        return;
    case Key::home:
        cursor_ = lineStart();
        keepCaretVisible();
        return;
    case Key::end:
        cursor_ = lineEnd();
        keepCaretVisible();
        return;
    case Key::forwardDelete:
        if (cursor_ < document_.size()) document_.erase(cursor_, 1);
        keepCaretVisible();
        return;
    case Key::character:
        break;
    }
    if (!event.characters) return;
    const std::u32string typed = decodeUtf8(*event.characters);
    if (typed.empty()) return;
    const char32_t first = typed.front();
    // Control codes end here whether or not the modifier is set, so one without a case below is
    // dropped and not inserted.
    if (control || first < 0x20) {
        switch (first) {
        case 0x01: cursor_ = lineStart(); break;                             // Ctrl-A
        case 0x05: cursor_ = lineEnd(); break;                               // Ctrl-E
        // The newline itself stays, so lines are not joined.
        case 0x0B: document_.erase(cursor_, lineEnd() - cursor_); break;     // Ctrl-K
        case 0x15: {                                                         // Ctrl-U
            // Taken before the erase, while cursor_ is still valid: in "ab\ncde" with the cursor
            // at 5, the start is 3 and two characters go.
            std::size_t start = lineStart();
            document_.erase(start, cursor_ - start);
            cursor_ = start;
            break;
        }
        default: break;
        }
        keepCaretVisible();
        return;
    }
    if (event.modifierFlags & modifier::command || first == 0x7F) return;
    insert(typed);
}

}  // namespace kolmira
