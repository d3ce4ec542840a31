// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/window/image_renderer.h"

#include "frontend/window/cairo_painter.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace kolmira {

// Draws panel content into an off-screen Cairo surface, copies the pixels into a RenderedImage,
// and reads them back as colours or writes them as a PNG. The image holds tightly packed rows,
// while Cairo may pad its own, so both directions copy row by row using Cairo's stride.
// Coordinates outside the image read as clear.
Color RenderedImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    std::uint32_t argb = pixels_[static_cast<std::size_t>(y) * width_ + x];
    double a = ((argb >> 24) & 0xff) / 255.0;
    if (a == 0) return Color::clear();
    // Undoes the premultiplication: 0x80800000 has alpha 128/255 and stored red 128/255, which
    // gives full red, 1.0. Alpha zero has returned above, so this never divides by zero.
    auto channel = [&](int shift) { return ((argb >> shift) & 0xff) / 255.0 / a; };
    return {channel(16), channel(8), channel(0), a};
}

bool RenderedImage::writePng(const std::filesystem::path& path, std::string& error) const {
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width_);
    std::vector<unsigned char> data(static_cast<std::size_t>(stride) * height_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(data.data() + static_cast<std::size_t>(y) * stride,
                    pixels_.data() + static_cast<std::size_t>(y) * width_, sizeof(std::uint32_t) * width_);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(data.data(), CAIRO_FORMAT_ARGB32, width_, height_, stride);

    std::filesystem::path temp = path;
    // Beside the target, so the rename stays within one file system; the process id keeps two
    // processes writing the same path apart.
    temp += ".tmp" + std::to_string(getpid());
    cairo_status_t status = cairo_surface_write_to_png(surface, temp.c_str());
    // The surface only borrows `data`, so it goes first.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path.string() + ": " + cairo_status_to_string(status);
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot write " + path.string() + ": " + ec.message();
        // Reusing `ec` is fine here, as the message has already been built from it.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

RenderedImage renderContent(PanelContent& content, const PangoFonts& fonts, double scale) {
    content.layoutSubtreeIfNeeded();
    Size size = content.fittingSize();
    // Rounds up so no partial pixel is cut off: 100.2 points at scale 2 need 201 pixels. Empty
    // content still gets one pixel.
    int width = std::max(1, static_cast<int>(std::ceil(size.width * scale)));
    int height = std::max(1, static_cast<int>(std::ceil(size.height * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    {
        // The inner scope ends the painter before cairo_destroy, because its destructor may still
        // restore clips on `cr`.
        CairoPainter painter(cr, fonts);
        content.draw(painter);
    }
    cairo_destroy(cr);
    // Cairo requires a flush before the surface's memory is read directly.
    cairo_surface_flush(surface);

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width,
                    data + static_cast<std::size_t>(y) * stride, sizeof(std::uint32_t) * width);
    cairo_surface_destroy(surface);
    return RenderedImage(width, height, std::move(pixels));
}

}  // namespace kolmira
