// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/window/cairo_painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kolmira {

// Draws shapes and text on a borrowed Cairo context. The shape methods build a path, set the
// colour, then fill or stroke, which also clears the path for the next call. One Pango layout
// serves all text, given its font and string anew before it is shown. Clips nest through Cairo's
// save and restore, counted in clipDepth_ so that the destructor can undo those still open; the
// context must therefore outlive the painter.
CairoPainter::CairoPainter(cairo_t* cr, const PangoFonts& fonts) : cr_(cr), fonts_(fonts) {
    layout_ = pango_layout_new(fonts_.context());
}

CairoPainter::~CairoPainter() {
    while (clipDepth_ > 0) popClip();
    if (layout_) g_object_unref(layout_);
}

void CairoPainter::setColor(const Color& color) {
    cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha);
}

// Circular corners: the radius is clamped to half the shorter side, which
// turns a large radius into a capsule.
void CairoPainter::roundedRectPath(const Rect& rect, double radius) {
    // A 40 by 20 rectangle with radius 50 gets r = 10, so its short sides become half circles.
    double r = std::clamp(radius, 0.0, std::min(rect.width, rect.height) / 2);
    constexpr double quarter = std::numbers::pi / 2;
    // Without a new sub-path, Cairo would draw a line from any current point to the first arc.
    cairo_new_sub_path(cr_);
    // Clockwise from the top right; cairo_arc itself adds the straight side from the previous
    // arc's end.
    cairo_arc(cr_, rect.maxX() - r, rect.minY() + r, r, -quarter, 0);
    cairo_arc(cr_, rect.maxX() - r, rect.maxY() - r, r, 0, quarter);
    cairo_arc(cr_, rect.minX() + r, rect.maxY() - r, r, quarter, 2 * quarter);
    cairo_arc(cr_, rect.minX() + r, rect.minY() + r, r, 2 * quarter, 3 * quarter);
    cairo_close_path(cr_);
}

void CairoPainter::fillRoundedRect(const Rect& rect, double radius, const Color& color) {
    if (color.isClear() || rect.width <= 0 || rect.height <= 0) return;
    roundedRectPath(rect, radius);
    setColor(color);
    cairo_fill(cr_);
}

void CairoPainter::strokeRoundedRect(const Rect& rect, double radius, const Color& color, double lineWidth) {
    if (color.isClear() || lineWidth <= 0) return;
    // Inside the edge: the path runs half a line width in from the border.
    double half = lineWidth / 2;
    // With radius 6 and line width 2 the path has radius 5, so the stroke's outer edge curves at 6
    // again.
    roundedRectPath(insetRect(rect, half, half, half, half), std::max(0.0, radius - half));
    setColor(color);
    cairo_set_line_width(cr_, lineWidth);
    cairo_stroke(cr_);
}

void CairoPainter::fillRect(const Rect& rect, const Color& color) {
    if (color.isClear()) return;
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
    setColor(color);
    cairo_fill(cr_);
}

void CairoPainter::drawText(std::string_view text, const Font& font, Point origin, const Color& color) {
    if (text.empty() || color.isClear()) return;
    pango_layout_set_font_description(layout_, fonts_.description(font));
    setLayoutText(layout_, text);
    setColor(color);
    cairo_move_to(cr_, origin.x, origin.y);
    pango_cairo_show_layout(cr_, layout_);
    // Drops the current point left by the text, so no later path starts from it.
    cairo_new_path(cr_);
}

void CairoPainter::strokePolyline(std::span<const Point> points, double lineWidth, const Color& color) {
    if (points.size() < 2 || color.isClear()) return;
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
    setColor(color);
    cairo_set_line_width(cr_, lineWidth);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr_);
}

void CairoPainter::pushClip(const Rect& rect, double radius) {
    // A Cairo clip can only shrink; restoring this saved state is what widens it again.
    cairo_save(cr_);
    roundedRectPath(rect, radius);
    cairo_clip(cr_);
    ++clipDepth_;
}

void CairoPainter::popClip() {
    // An unmatched pop must not restore a state that the context's owner saved.
    if (clipDepth_ == 0) return;
    cairo_restore(cr_);
    --clipDepth_;
}

}  // namespace kolmira
