// SPDX-License-Identifier: GPL-3.0-or-later
// Text with one set of drawing attributes for its whole length, as the
// composing word is handed to a client.
#pragma once

#include <string>

namespace kolmira {

// The platform's "system font" at a size; a back end maps it to its own
// default interface font.
struct FontSpec {
    std::string family = "system";
    double size = 0;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

inline constexpr double systemFontSize = 13;

struct TextAttributes {
    int underlineStyle = 0;  // 0 none, 1 single
    FontSpec font;

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

struct AttributedText {
    std::string text;  // UTF-8
    TextAttributes attributes;

    friend bool operator==(const AttributedText&, const AttributedText&) = default;
};

}  // namespace kolmira
