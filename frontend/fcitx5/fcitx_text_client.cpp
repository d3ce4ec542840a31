#include "frontend/fcitx5/fcitx_text_client.h"

#include <fcitx/inputpanel.h>
#include <fcitx/text.h>
#include <fcitx/userinterface.h>

namespace kolmira {

std::size_t utf8OffsetOfUtf16(std::string_view text, std::size_t units) {
    std::size_t i = 0, counted = 0;
    while (i < text.size() && counted < units) {
        auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = b < 0x80 ? 1 : b >> 5 == 0x6 ? 2 : b >> 4 == 0xE ? 3 : b >> 3 == 0x1E ? 4 : 1;
        if (i + length > text.size()) length = 1;
        counted += length == 4 ? 2 : 1;
        i += length;
    }
    return i;
}

void FcitxTextClient::setMarkedText(const AttributedText& text, TextRange selectionRange, TextRange) {
    marked_ = text.text;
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
    if (!text.empty() && !insertSuppressed_) ic_->commitString(std::string(text));
}

TextRange FcitxTextClient::markedRange() const {
    if (marked_.empty()) return TextRange{notFound, 0};
    return TextRange{0, utf16Length(marked_)};
}

TextRange FcitxTextClient::selectedRange() const {
    return TextRange{marked_.empty() ? 0 : utf16Length(marked_), 0};
}

Rect FcitxTextClient::cursorRect() const {
    const fcitx::Rect& r = ic_->cursorRect();
    double height = r.height();
    return Rect{static_cast<double>(r.left()), screenHeight - r.top() - height,
                static_cast<double>(r.width()), height};
}

Rect FcitxTextClient::firstRectForCharacterRange(TextRange range, TextRange* actualRange) {
    if (actualRange) *actualRange = range;
    return cursorRect();
}

TextAttributes FcitxTextClient::attributesForCharacterIndex(std::size_t, Rect* lineHeightRectangle) {
    if (lineHeightRectangle) *lineHeightRectangle = cursorRect();
    return TextAttributes{1, FontSpec{"system", systemFontSize}};
}

}  // namespace kolmira
