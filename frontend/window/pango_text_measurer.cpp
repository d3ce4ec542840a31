// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/window/pango_text_measurer.h"

#include <pango/pangocairo.h>

#include <functional>

namespace kolmira {

std::size_t PangoTextMeasurer::KeyHash::operator()(const std::pair<Font, std::string>& key) const {
    std::size_t h = std::hash<std::string>{}(key.second);
    h ^= std::hash<double>{}(key.first.size) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    // A collision only costs time: the map still compares whole keys.
    h ^= static_cast<std::size_t>(key.first.weight) * 31 + static_cast<std::size_t>(key.first.design);
    return h;
}

PangoTextMeasurer::PangoTextMeasurer(std::shared_ptr<const PangoFonts> fonts) : fonts_(std::move(fonts)) {
    layout_ = pango_layout_new(fonts_->context());
}

PangoTextMeasurer::~PangoTextMeasurer() {
    if (layout_) g_object_unref(layout_);
}

Size PangoTextMeasurer::size(std::string_view text, const Font& font) const {
    std::pair<Font, std::string> key{font, std::string(text)};
    if (auto found = cache_.find(key); found != cache_.end()) return found->second;

    // The one layout is reused for every miss and still carries the previous font and text, so
    // both are set again.
    pango_layout_set_font_description(layout_, fonts_->description(font));
    setLayoutText(layout_, key.second);
    PangoRectangle logical{};
    // The logical box, not the ink box, gives advance width and line height; a width of 10240
    // Pango units becomes 10.0.
    pango_layout_get_extents(layout_, nullptr, &logical);
    Size measured{static_cast<double>(logical.width) / PANGO_SCALE,
                  static_cast<double>(logical.height) / PANGO_SCALE};

    // A full cache is dropped whole: the miss after 8192 entries leaves just one. Sizes are
    // returned by value, so callers keep theirs.
    if (cache_.size() >= cacheLimit) cache_.clear();
    cache_.emplace(std::move(key), measured);
    return measured;
}

}  // namespace kolmira
