// SPDX-License-Identifier: GPL-3.0-or-later
// The text field of the terminal front end: a small editor over a document
// of several lines with a cursor. It is the input method's client: the word
// being composed sits at the cursor as marked text, committed text is
// inserted there, and caret rectangles come from the cell layout. Keys the
// input method passes on edit the document as an editor would.
#pragma once

#include "frontend/input/key_event.h"
#include "frontend/input/text_input_client.h"
#include "frontend/terminal/terminal_geometry.h"

#include <string>
#include <vector>

namespace kolmira {

class TerminalEditor final : public TextInputClient {
public:
    // Where each character of the shown text sits: `row` counts document
    // lines from the top of the document.
    struct Position {
        int column = 0;
        int row = 0;
    };

    explicit TerminalEditor(const TerminalGeometry* geometry) : geometry_(geometry) {}

    void setMarkedText(const AttributedText& text, TextRange selectionRange,
                       TextRange replacementRange) override;
    void insertText(std::string_view text, TextRange replacementRange) override;
    TextRange markedRange() const override;
    TextRange selectedRange() const override;
    Rect firstRectForCharacterRange(TextRange range, TextRange* actualRange) override;
    TextAttributes attributesForCharacterIndex(std::size_t index, Rect* lineHeightRectangle) override;

    // Edits the document for a key the input method did not consume.
    void applyPassedKey(const KeyEvent& event);
    // Forgets marked text that the input method abandoned.
    void dropMarkedText();

    // The committed text (without the marked text).
    std::string text() const;
    std::string markedText() const;

    // The shown text: the document with the marked text at the cursor.
    std::u32string shownText() const;
    // Index in `shownText` of the first marked character, and where the caret is.
    std::size_t markedStart() const { return cursor_; }
    std::size_t caretIndex() const { return cursor_ + markedCaret_; }
    // Positions of every character of `shownText` and of its end.
    std::vector<Position> layout() const;
    // First document line on screen; kept so that the caret is visible and
    // the screen as full of text as the caret allows.
    int scrollTop() const { return scrollTop_; }
    void keepCaretVisible();
    // The caret's cell rectangle in screen coordinates.
    Rect caretRect() const;

private:
    std::size_t shownIndexForUtf16(std::size_t units) const;
    Rect rectForShownIndex(std::size_t index, bool empty) const;
    void insert(std::u32string_view text);
    void moveVertically(int delta);

    const TerminalGeometry* geometry_;
    std::u32string document_;
    std::size_t cursor_ = 0;
    std::u32string marked_;
    std::size_t markedCaret_ = 0;
    int scrollTop_ = 0;
};

}  // namespace kolmira
