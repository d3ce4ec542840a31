// SPDX-License-Identifier: GPL-3.0-or-later
// Colours of the candidate window and the palette that names them.
#pragma once

#include <cstdint>

namespace kolmira {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static Color rgb(std::uint32_t hex, double alpha = 1.0) {
        return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0,
                alpha};
    }
    static Color clear() { return {}; }
    static Color white() { return {1, 1, 1, 1}; }

    Color opacity(double factor) const { return {red, green, blue, alpha * factor}; }
    bool isClear() const { return alpha <= 0; }

    friend bool operator==(const Color&, const Color&) = default;
};

// The named colours the views use. `material` stands in for the translucent
// window material behind the whole bar.
struct Palette {
    Color accent;
    Color primary;
    Color secondary;
    Color white;
    Color clear;
    Color material;

    // Light desktop theme: GNOME's default accent blue (#3584e4), label
    // colours as black at 85 % and 50 %, a light window grey at 92 %.
    static Palette light();
    // Dark desktop theme: the same accent, white labels, a dark grey material.
    static Palette dark();
};

inline Palette Palette::light() {
    return {Color::rgb(0x3584e4), Color::rgb(0x000000, 0.85), Color::rgb(0x000000, 0.50),
            Color::white(), Color::clear(), Color::rgb(0xf6f5f4, 0.92)};
}

inline Palette Palette::dark() {
    return {Color::rgb(0x3584e4), Color::rgb(0xffffff, 0.85), Color::rgb(0xffffff, 0.55),
            Color::white(), Color::clear(), Color::rgb(0x2e2e32, 0.92)};
}

}  // namespace kolmira
