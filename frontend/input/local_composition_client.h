// SPDX-License-Identifier: GPL-3.0-or-later
// A text-input client for frameworks that tell the input method nothing
// reliable about the application's document (Fcitx5, IBus): the marked and
// selected ranges come from the composition the adapter holds itself, and
// every caret rectangle is the framework's cursor rectangle.
#pragma once

#include "frontend/input/text_input_client.h"

#include <string>

namespace kolmira {

class LocalCompositionClient : public TextInputClient {
public:
    // Height of the virtual screen that a framework's top-down pixel
    // coordinates are flipped into (the candidate window layer's y grows
    // upwards); the framework places its own window.
    static constexpr double screenHeight = 65536;

    TextRange markedRange() const override;
    TextRange selectedRange() const override;
    Rect firstRectForCharacterRange(TextRange range, TextRange* actualRange) override;
    TextAttributes attributesForCharacterIndex(std::size_t index, Rect* lineHeightRectangle) override;

    const std::string& markedText() const { return marked_; }

protected:
    // The framework's cursor rectangle in the layer's coordinates.
    virtual Rect cursorRect() const = 0;
    // A top-down pixel rectangle flipped onto the virtual screen.
    static Rect flipped(double x, double top, double width, double height) {
        return Rect{x, screenHeight - top - height, width, height};
    }

    std::string marked_;
};

}  // namespace kolmira
