// SPDX-License-Identifier: GPL-3.0-or-later
// An IBus engine's client (the application's input context) seen as the
// controller's text-input client: the marked text becomes the underlined
// preedit with the caret at its end (when the client draws no preedit, the
// engine also shows the word in the auxiliary text); inserted text is
// committed.
//
// IBus moves one engine object between input contexts as focus moves, and
// a commit sent while focus leaves would reach the next context. So the
// preedit is sent in commit mode: on focus-out and engine switches the
// daemon (or the client) commits the word shown to the context it belongs
// to, and the engine only records the choice. IBus tells an engine nothing reliable about the
// document, so the marked and selected ranges come from the composition this adapter holds, and
// caret rectangles from the client's cursor location.
#pragma once

#include "frontend/input/local_composition_client.h"

#include <ibus.h>

#include <string>

namespace kolmira {

class IBusTextClient final : public LocalCompositionClient {
public:
    explicit IBusTextClient(IBusEngine* engine) : engine_(engine) {}

    void setMarkedText(const AttributedText& text, TextRange selectionRange,
                       TextRange replacementRange) override;
    void insertText(std::string_view text, TextRange replacementRange) override;

    // While set, inserted text is not committed: the daemon commits the
    // preedit itself (the context loses focus or the engine).
    void setInsertSuppressed(bool suppressed) { insertSuppressed_ = suppressed; }
    // Whether the application draws the preedit itself.
    bool drawsPreedit() const;
    // Sends the preedit again (after the client's capabilities changed).
    void showPreedit();

private:
    Rect cursorRect() const override;

    IBusEngine* engine_;
    unsigned caretChars_ = 0;
    bool preeditShown_ = false;
    std::string shownPreedit_;  // what the client was last sent
    bool insertSuppressed_ = false;
};

}  // namespace kolmira
