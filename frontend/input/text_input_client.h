// SPDX-License-Identifier: GPL-3.0-or-later
// A client of the input method: the text field that keys are typed into.
// `Client` is any client object; the text operations are offered only by
// clients that are also a `TextInputClient`.
#pragma once

#include "app/base/text_range.h"
#include "frontend/input/attributed_text.h"
#include "frontend/input/geometry.h"

#include <cstddef>
#include <string_view>

namespace kolmira {

// The range every text sent to a client is replaced at: "wherever the
// client's marked text (or else its selection) is".
inline constexpr TextRange replacementNotFound{notFound, notFound};

class Client {
public:
    virtual ~Client() = default;
};

class TextInputClient : public virtual Client {
public:
    // Replaces the current marked (composing) text; empty text removes it.
    // `selectionRange` is inside `text`, in UTF-16 units.
    virtual void setMarkedText(const AttributedText& text, TextRange selectionRange,
                               TextRange replacementRange) = 0;
    // Replaces the marked text (or inserts at the selection when there is
    // none) and ends the composition.
    virtual void insertText(std::string_view text, TextRange replacementRange) = 0;
    // Location `notFound` when there is no such range.
    virtual TextRange markedRange() const = 0;
    virtual TextRange selectedRange() const = 0;
    // Screen rectangle of the range's first line; may be all zeros.
    virtual Rect firstRectForCharacterRange(TextRange range, TextRange* actualRange) = 0;
    // Fills `lineHeightRectangle` (screen coordinates) for a character; may
    // leave it untouched. Returns the attributes of that character.
    virtual TextAttributes attributesForCharacterIndex(std::size_t index,
                                                       Rect* lineHeightRectangle) = 0;
};

// The sender is a text-input client when it offers the text operations.
inline TextInputClient* asTextInput(Client* sender) {
    return dynamic_cast<TextInputClient*>(sender);
}

}  // namespace kolmira
