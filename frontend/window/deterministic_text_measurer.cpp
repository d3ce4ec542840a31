// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/window/deterministic_text_measurer.h"

#include "app/base/utf8.h"

namespace kolmira {

// A pin needs the exact text and font size and replaces only the width; otherwise, by default, 4
// code points at size 10 measure 20 by 12.5.
Size DeterministicTextMeasurer::size(std::string_view text, const Font& font) const {
    double height = font.size * lineHeightPerPoint_;
    auto pin = pinned_.find({std::string(text), font.size});
    if (pin != pinned_.end()) return {pin->second, height};
    return {static_cast<double>(scalarCount(text)) * font.size * advancePerPoint_, height};
}

}  // namespace kolmira
