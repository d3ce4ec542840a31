// A Fcitx5 input context seen as the controller's text-input client: the
// marked text becomes the client preedit when the application draws one,
// else the preedit inside Fcitx's own panel (underlined, caret at the end);
// inserted text is committed. Fcitx tells an engine nothing about the
// application's document, so the marked and selected ranges come from the
// composition this adapter holds, and caret rectangles from the context's
// cursor rectangle.
#pragma once

#include "frontend/input/text_input_client.h"

#include <fcitx/inputcontext.h>

#include <string>

namespace kolmira {

class FcitxTextClient final : public TextInputClient {
public:
    // Height of the virtual screen that Fcitx's top-down pixel coordinates
    // are flipped into (the candidate window layer's y grows upwards).
    static constexpr double screenHeight = 65536;

    explicit FcitxTextClient(fcitx::InputContext* ic) : ic_(ic) {}

    void setMarkedText(const AttributedText& text, TextRange selectionRange,
                       TextRange replacementRange) override;
    void insertText(std::string_view text, TextRange replacementRange) override;
    TextRange markedRange() const override;
    TextRange selectedRange() const override;
    Rect firstRectForCharacterRange(TextRange range, TextRange* actualRange) override;
    TextAttributes attributesForCharacterIndex(std::size_t index, Rect* lineHeightRectangle) override;

    // While set, inserted text is not committed: the application commits
    // its own preedit (it lost focus and said it does so).
    void setInsertSuppressed(bool suppressed) { insertSuppressed_ = suppressed; }
    const std::string& markedText() const { return marked_; }
    fcitx::InputContext* inputContext() const { return ic_; }

    // The context's cursor rectangle in the layer's coordinates.
    Rect cursorRect() const;

private:
    void showPreedit();

    fcitx::InputContext* ic_;
    std::string marked_;
    std::size_t caretBytes_ = 0;
    bool insertSuppressed_ = false;
};

// Byte offset in UTF-8 `text` of a position counted in UTF-16 units
// (clamped to the text).
std::size_t utf8OffsetOfUtf16(std::string_view text, std::size_t units);

}  // namespace kolmira
