// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the views with Cairo, text through Pango with the same fonts as the
// measurer, so drawn text takes exactly its measured width.
#pragma once

#include "frontend/window/painter.h"
#include "frontend/window/pango_fonts.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace kolmira {

class CairoPainter : public Painter {
public:
    // `cr` is borrowed; its current transformation maps points to pixels.
    CairoPainter(cairo_t* cr, const PangoFonts& fonts);
    ~CairoPainter() override;
    CairoPainter(const CairoPainter&) = delete;
    CairoPainter& operator=(const CairoPainter&) = delete;

    void fillRoundedRect(const Rect& rect, double radius, const Color& color) override;
    void strokeRoundedRect(const Rect& rect, double radius, const Color& color, double lineWidth) override;
    void fillRect(const Rect& rect, const Color& color) override;
    void drawText(std::string_view text, const Font& font, Point origin, const Color& color) override;
    void strokePolyline(std::span<const Point> points, double lineWidth, const Color& color) override;
    void pushClip(const Rect& rect, double radius) override;
    void popClip() override;

private:
    void roundedRectPath(const Rect& rect, double radius);
    void setColor(const Color& color);

    cairo_t* cr_;
    const PangoFonts& fonts_;
    PangoLayout* layout_ = nullptr;
    int clipDepth_ = 0;
};

}  // namespace kolmira
