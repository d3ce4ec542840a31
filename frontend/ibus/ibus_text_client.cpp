#include "frontend/ibus/ibus_text_client.h"

namespace kolmira {

unsigned charOffsetOfUtf16(std::string_view text, std::size_t units) {
    std::size_t i = 0, counted = 0;
    unsigned chars = 0;
    while (i < text.size() && counted < units) {
        auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = b < 0x80 ? 1 : b >> 5 == 0x6 ? 2 : b >> 4 == 0xE ? 3 : b >> 3 == 0x1E ? 4 : 1;
        if (i + length > text.size()) length = 1;
        counted += length == 4 ? 2 : 1;
        i += length;
        ++chars;
    }
    return chars;
}

bool IBusTextClient::drawsPreedit() const {
    return engine_->client_capabilities & IBUS_CAP_PREEDIT_TEXT;
}

void IBusTextClient::setMarkedText(const AttributedText& text, TextRange selectionRange, TextRange) {
    marked_ = text.text;
    auto length = static_cast<unsigned>(g_utf8_strlen(marked_.c_str(), -1));
    caretChars_ = selectionRange.location == notFound ? length : charOffsetOfUtf16(marked_, selectionRange.location);
    showPreedit();
}

void IBusTextClient::showPreedit() {
    if (marked_.empty()) {
        if (preeditShown_) ibus_engine_hide_preedit_text(engine_);
        preeditShown_ = false;
        return;
    }
    IBusText* preedit = ibus_text_new_from_string(marked_.c_str());
    auto length = static_cast<guint>(g_utf8_strlen(marked_.c_str(), -1));
    ibus_text_append_attribute(preedit, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 0, length);
    // Without the client's preedit capability the daemon shows it in the
    // panel; either way it is the daemon's to commit when focus leaves.
    ibus_engine_update_preedit_text_with_mode(engine_, preedit, caretChars_, TRUE, IBUS_ENGINE_PREEDIT_COMMIT);
    preeditShown_ = true;
}

void IBusTextClient::insertText(std::string_view text, TextRange) {
    marked_.clear();
    caretChars_ = 0;
    showPreedit();
    if (!text.empty() && !insertSuppressed_) ibus_engine_commit_text(engine_, ibus_text_new_from_string(std::string(text).c_str()));
}

TextRange IBusTextClient::markedRange() const {
    if (marked_.empty()) return TextRange{notFound, 0};
    return TextRange{0, utf16Length(marked_)};
}

TextRange IBusTextClient::selectedRange() const {
    return TextRange{marked_.empty() ? 0 : utf16Length(marked_), 0};
}

Rect IBusTextClient::cursorRect() const {
    const IBusRectangle& r = engine_->cursor_area;
    double height = r.height;
    return Rect{static_cast<double>(r.x), screenHeight - r.y - height, static_cast<double>(r.width), height};
}

Rect IBusTextClient::firstRectForCharacterRange(TextRange range, TextRange* actualRange) {
    if (actualRange) *actualRange = range;
    return cursorRect();
}

TextAttributes IBusTextClient::attributesForCharacterIndex(std::size_t, Rect* lineHeightRectangle) {
    if (lineHeightRectangle) *lineHeightRectangle = cursorRect();
    return TextAttributes{1, FontSpec{"system", systemFontSize}};
}

}  // namespace kolmira
