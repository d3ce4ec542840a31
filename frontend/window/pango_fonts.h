// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts of the candidate window through Pango: one Pango context set up
// for device-independent layout (one unit is one point, unhinted metrics,
// unrounded glyph positions), so that a width measured here is the width
// drawn at any scale. Text is shaped by HarfBuzz, so Bengali conjuncts,
// reph and vowel signs take their real width.
//
// Main thread only: Pango objects are not shared between threads.
#pragma once

#include "frontend/window/font.h"

#include <map>
#include <string>
#include <string_view>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;

namespace kolmira {

class PangoFonts {
public:
    // The system's default sans face ("Sans", resolved by fontconfig), with
    // Noto Sans Bengali named as the Bengali face; fontconfig's own fallback
    // covers what neither has.
    static constexpr const char* defaultFamilies = "Sans, Noto Sans Bengali";

    explicit PangoFonts(std::string families = defaultFamilies);
    ~PangoFonts();
    PangoFonts(const PangoFonts&) = delete;
    PangoFonts& operator=(const PangoFonts&) = delete;

    PangoContext* context() const { return context_; }
    const std::string& families() const { return families_; }
    // The description for `font`; owned by this object.
    const PangoFontDescription* description(const Font& font) const;

private:
    std::string families_;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    mutable std::map<Font, PangoFontDescription*> descriptions_;
};

// Sets a layout's text; bytes that are not UTF-8 become U+FFFD, the same way
// for measuring and drawing.
void setLayoutText(PangoLayout* layout, std::string_view text);

}  // namespace kolmira
