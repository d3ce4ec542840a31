// SPDX-License-Identifier: GPL-3.0-or-later
// A Fcitx5 input context seen as the controller's text-input client: the
// marked text becomes the client preedit when the application draws one,
// else the preedit inside Fcitx's own panel (underlined, caret at the end);
// inserted text is committed. Fcitx tells an engine nothing about the
// application's document, so the marked and selected ranges come from the
// composition this adapter holds, and caret rectangles from the context's
// cursor rectangle.
#pragma once

#include "frontend/input/local_composition_client.h"

#include <fcitx/inputcontext.h>

#include <string>

namespace kolmira {

class FcitxTextClient final : public LocalCompositionClient {
public:
    explicit FcitxTextClient(fcitx::InputContext* ic) : ic_(ic) {}

    void setMarkedText(const AttributedText& text, TextRange selectionRange,
                       TextRange replacementRange) override;
    void insertText(std::string_view text, TextRange replacementRange) override;

    // While set, inserted text is not committed: the application commits
    // its own preedit (it lost focus and said it does so).
    void setInsertSuppressed(bool suppressed) { insertSuppressed_ = suppressed; }
    fcitx::InputContext* inputContext() const { return ic_; }

private:
    Rect cursorRect() const override;
    void showPreedit();

    fcitx::InputContext* ic_;
    std::size_t caretBytes_ = 0;
    bool insertSuppressed_ = false;
};

}  // namespace kolmira
