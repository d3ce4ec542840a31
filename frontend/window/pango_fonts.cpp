// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/window/pango_fonts.h"

#include "app/base/utf8.h"

#include <pango/pangocairo.h>

#include <stdexcept>

namespace kolmira {

PangoFonts::PangoFonts(std::string families) : families_(std::move(families)) {
    // A font map of this object's own, not Pango's shared default; the destructor drops this
    // reference and the context's.
    fontMap_ = pango_cairo_font_map_new();
    if (!fontMap_) throw std::runtime_error("Pango has no font map");
    context_ = pango_font_map_create_context(fontMap_);
    // One unit per point at any scale: metrics must not snap to the pixel
    // grid, or a measured width would differ from the drawn one.
    pango_cairo_context_set_resolution(context_, 72.0);
    // The context copies the options, so they can be destroyed as soon as they are set.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, FALSE);
    // Layouts take their direction from the text by default; this one applies where the text has
    // no strong direction, as in "2 / 3".
    pango_context_set_base_dir(context_, PANGO_DIRECTION_LTR);
}

PangoFonts::~PangoFonts() {
    for (auto& [font, description] : descriptions_) pango_font_description_free(description);
    if (context_) g_object_unref(context_);
    if (fontMap_) g_object_unref(fontMap_);
}

// Built on first use and kept until destruction, so a returned pointer stays valid as long as this
// object. Only weight and size are read; the font's design has no effect.
const PangoFontDescription* PangoFonts::description(const Font& font) const {
    auto found = descriptions_.find(font);
    if (found != descriptions_.end()) return found->second;
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, families_.c_str());
    switch (font.weight) {
    case FontWeight::regular: pango_font_description_set_weight(description, PANGO_WEIGHT_NORMAL); break;
    case FontWeight::medium: pango_font_description_set_weight(description, PANGO_WEIGHT_MEDIUM); break;
    case FontWeight::semibold: pango_font_description_set_weight(description, PANGO_WEIGHT_SEMIBOLD); break;
    }
    // An absolute size is in device units, not scaled by the resolution: size 17 becomes 17 * 1024
    // = 17408 Pango units.
    pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
    descriptions_.emplace(font, description);
    return description;
}

void setLayoutText(PangoLayout* layout, std::string_view text) {
    // Pango takes only valid UTF-8.
    if (isValidUtf8(text)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        return;
    }
    // Pango copies the text, so this local string need not outlive the call.
    const std::string valid = toValidUtf8(text);
    pango_layout_set_text(layout, valid.data(), static_cast<int>(valid.size()));
}

}  // namespace kolmira
