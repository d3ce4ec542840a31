// SPDX-License-Identifier: GPL-3.0-or-later
// A font request by size, weight and design. The text measurer and the
// painter turn it into a real font (the system's sans face with fallback).
#pragma once

#include <compare>

namespace kolmira {

enum class FontWeight { regular, medium, semibold };

// `rounded` asks for a rounded face for the small number labels; back ends
// without one use the ordinary sans face.
enum class FontDesign { standard, rounded };

struct Font {
    double size = 13;
    FontWeight weight = FontWeight::regular;
    FontDesign design = FontDesign::standard;

    static Font system(double size, FontWeight weight = FontWeight::regular,
                       FontDesign design = FontDesign::standard) {
        return {size, weight, design};
    }

    friend auto operator<=>(const Font&, const Font&) = default;
};

}  // namespace kolmira
