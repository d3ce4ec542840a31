// SPDX-License-Identifier: GPL-3.0-or-later
// A text measurer that needs no fonts: every code point advances by a fixed
// fraction of the font size and the line height is a fixed multiple of it.
// Widths of particular strings can be pinned, so tests can build exact pages.
#pragma once

#include "frontend/window/text_measurer.h"

#include <map>
#include <string>
#include <utility>

namespace kolmira {

class DeterministicTextMeasurer : public TextMeasurer {
public:
    explicit DeterministicTextMeasurer(double advancePerPoint = 0.5, double lineHeightPerPoint = 1.25)
        : advancePerPoint_(advancePerPoint), lineHeightPerPoint_(lineHeightPerPoint) {}

    // From now on `text` in a font of `fontSize` measures `width` wide.
    void pinWidth(std::string text, double fontSize, double width) {
        pinned_[{std::move(text), fontSize}] = width;
    }

    Size size(std::string_view text, const Font& font) const override;

private:
    double advancePerPoint_;
    double lineHeightPerPoint_;
    std::map<std::pair<std::string, double>, double> pinned_;
};

}  // namespace kolmira
