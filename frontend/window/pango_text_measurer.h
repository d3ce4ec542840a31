// SPDX-License-Identifier: GPL-3.0-or-later
// Text measurement by Pango with the window's fonts. Measurements are cached
// per string and font: the page split measures every candidate on every key
// stroke, and most of them were measured a key stroke earlier.
#pragma once

#include "frontend/window/pango_fonts.h"
#include "frontend/window/text_measurer.h"

#include <memory>
#include <string>
#include <unordered_map>

typedef struct _PangoLayout PangoLayout;

namespace kolmira {

class PangoTextMeasurer : public TextMeasurer {
public:
    explicit PangoTextMeasurer(std::shared_ptr<const PangoFonts> fonts = std::make_shared<PangoFonts>());
    ~PangoTextMeasurer() override;

    Size size(std::string_view text, const Font& font) const override;

    const std::shared_ptr<const PangoFonts>& fonts() const { return fonts_; }
    std::size_t cachedCount() const { return cache_.size(); }
    void clearCache() const { cache_.clear(); }

    // The cache starts over when it holds this many measurements.
    static constexpr std::size_t cacheLimit = 8192;

private:
    struct KeyHash {
        std::size_t operator()(const std::pair<Font, std::string>& key) const;
    };

    std::shared_ptr<const PangoFonts> fonts_;
    PangoLayout* layout_ = nullptr;
    mutable std::unordered_map<std::pair<Font, std::string>, Size, KeyHash> cache_;
};

}  // namespace kolmira
