// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/input/local_composition_client.h"

#include "app/base/utf8.h"

namespace kolmira {

// With no composition the location is `notFound`; otherwise the range starts at 0, since the
// composition is all the text this client knows.
TextRange LocalCompositionClient::markedRange() const {
    if (marked_.empty()) return TextRange{notFound, 0};
    return TextRange{0, utf16Length(marked_)};
}

// An empty range at the end of the composition, in UTF-16 units: one three-byte character puts it
// at 1, not 3.
TextRange LocalCompositionClient::selectedRange() const {
    return TextRange{marked_.empty() ? 0 : utf16Length(marked_), 0};
}

Rect LocalCompositionClient::firstRectForCharacterRange(TextRange range, TextRange* actualRange) {
    if (actualRange) *actualRange = range;
    return cursorRect();
}

TextAttributes LocalCompositionClient::attributesForCharacterIndex(std::size_t, Rect* lineHeightRectangle) {
    if (lineHeightRectangle) *lineHeightRectangle = cursorRect();
    return TextAttributes{1, FontSpec{"system", systemFontSize}};
}

}  // namespace kolmira
