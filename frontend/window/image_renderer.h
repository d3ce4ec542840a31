// SPDX-License-Identifier: GPL-3.0-or-later
// Renders panel content into an image with a transparent background: for
// documentation, visual checks and back ends that blit a finished image.
#pragma once

#include "frontend/window/color.h"
#include "frontend/window/panel_window.h"
#include "frontend/window/pango_fonts.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kolmira {

// Pixels in Cairo's ARGB32 layout (premultiplied alpha, native byte order).
class RenderedImage {
public:
    RenderedImage(int width, int height, std::vector<std::uint32_t> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // The colour at a pixel, with the alpha taken out again.
    Color pixel(int x, int y) const;
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

    // Writes a PNG through a temporary file renamed into place; on failure
    // returns false with a message in `error` and leaves no partial file.
    bool writePng(const std::filesystem::path& path, std::string& error) const;

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

// Lays the content out, then draws it at `scale` pixels per point into an
// image of its fitting size (rounded up to whole pixels).
RenderedImage renderContent(PanelContent& content, const PangoFonts& fonts, double scale = 1.0);

}  // namespace kolmira
