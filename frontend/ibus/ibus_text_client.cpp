// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/ibus/ibus_text_client.h"

#include "app/base/utf8.h"

namespace kolmira {

bool IBusTextClient::drawsPreedit() const {
    return engine_->client_capabilities & IBUS_CAP_PREEDIT_TEXT;
}

void IBusTextClient::setMarkedText(const AttributedText& text, TextRange selectionRange, TextRange) {
    // IBus counts the caret in characters of valid UTF-8.
    marked_ = toValidUtf8(text.text);
    auto caret = static_cast<unsigned>(
        selectionRange.location == notFound
            ? scalarCount(marked_)
            : scalarCount(std::string_view(marked_).substr(0, utf8OffsetOfUtf16(marked_, selectionRange.location))));
    // The same word with the caret in the same place is on screen already.
    if (preeditShown_ && caret == caretChars_ && marked_ == shownPreedit_) return;
    caretChars_ = caret;
    showPreedit();
}

void IBusTextClient::showPreedit() {
    if (marked_.empty()) {
        if (preeditShown_) ibus_engine_hide_preedit_text(engine_);
        preeditShown_ = false;
        return;
    }
    IBusText* preedit = ibus_text_new_from_string(marked_.c_str());
    auto length = static_cast<guint>(scalarCount(marked_));
    ibus_text_append_attribute(preedit, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 0, length);
    // Without the client's preedit capability the daemon shows it in the
    // panel; either way it is the daemon's to commit when focus leaves.
    ibus_engine_update_preedit_text_with_mode(engine_, preedit, caretChars_, TRUE, IBUS_ENGINE_PREEDIT_COMMIT);
    preeditShown_ = true;
    shownPreedit_ = marked_;
}

void IBusTextClient::insertText(std::string_view text, TextRange) {
    marked_.clear();
    caretChars_ = 0;
    showPreedit();
    if (!text.empty() && !insertSuppressed_) ibus_engine_commit_text(engine_, ibus_text_new_from_string(toValidUtf8(text).c_str()));
}

Rect IBusTextClient::cursorRect() const {
    const IBusRectangle& r = engine_->cursor_area;
    return flipped(r.x, r.y, r.width, r.height);
}

}  // namespace kolmira
