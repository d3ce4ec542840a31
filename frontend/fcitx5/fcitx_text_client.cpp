// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/fcitx5/fcitx_text_client.h"

#include "app/base/utf8.h"

#include <fcitx/inputpanel.h>
#include <fcitx/text.h>
#include <fcitx/userinterface.h>

namespace kolmira {

// Keeps the word being composed and publishes it as an underlined preedit, either in the
// application or in Fcitx's panel. Setting marked text stores valid UTF-8 and a byte offset for
// the caret; inserting text empties both, republishes, then commits.
void FcitxTextClient::setMarkedText(const AttributedText& text, TextRange selectionRange, TextRange) {
    marked_ = toValidUtf8(text.text);
    // The selection counts UTF-16 units, Fcitx's cursor counts bytes: in "আমি", location 1 becomes
    // byte 3 and location 3 becomes byte 9.
    caretBytes_ = selectionRange.location == notFound ? marked_.size()
                                                      : utf8OffsetOfUtf16(marked_, selectionRange.location);
    showPreedit();
}

void FcitxTextClient::showPreedit() {
    auto& panel = ic_->inputPanel();
    fcitx::Text preedit;
    if (!marked_.empty()) {
        // Never committed by Fcitx itself on focus-out: the controller
        // commits the highlighted candidate, so it arrives exactly once and
        // the engine learns the choice.
        preedit.append(marked_, fcitx::TextFormatFlags(fcitx::TextFormatFlag::Underline) |
                                    fcitx::TextFormatFlag::DontCommit);
        preedit.setCursor(static_cast<int>(caretBytes_));
    }
    // The place not used is emptied too, so a change of capability between two calls leaves no
    // second copy of the word.
    if (ic_->capabilityFlags().test(fcitx::CapabilityFlag::Preedit)) {
        panel.setClientPreedit(preedit);
        panel.setPreedit(fcitx::Text());
    } else {
        panel.setClientPreedit(fcitx::Text());
        panel.setPreedit(preedit);
    }
    ic_->updatePreedit();
    ic_->updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
}

void FcitxTextClient::insertText(std::string_view text, TextRange) {
    marked_.clear();
    caretBytes_ = 0;
    showPreedit();
    if (!text.empty() && !insertSuppressed_) ic_->commitString(toValidUtf8(text));
}

Rect FcitxTextClient::cursorRect() const {
    const fcitx::Rect& r = ic_->cursorRect();
    return flipped(r.left(), r.top(), r.width(), r.height());
}

}  // namespace kolmira
