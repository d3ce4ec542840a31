// SPDX-License-Identifier: GPL-3.0-or-later
// Measurement of a single line of text in a font. The width it gives is the
// width the painter draws the same text with, so pages cut by measured widths
// fit the bar that is drawn.
#pragma once

#include "frontend/window/font.h"
#include "frontend/window/geometry.h"

#include <string_view>

namespace kolmira {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // Logical size of `text` (UTF-8) on one line: advance width and line height.
    virtual Size size(std::string_view text, const Font& font) const = 0;

    double width(std::string_view text, const Font& font) const { return size(text, font).width; }
};

}  // namespace kolmira
