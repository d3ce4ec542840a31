// SPDX-License-Identifier: GPL-3.0-or-later
// What the views draw with. Coordinates are content coordinates: origin at
// the top-left corner of the window's content, y growing downwards.
#pragma once

#include "frontend/window/color.h"
#include "frontend/window/font.h"
#include "frontend/window/geometry.h"

#include <span>
#include <string_view>

namespace kolmira {

class Painter {
public:
    virtual ~Painter() = default;

    // Rounded rectangles clamp the radius to half the shorter side, so a
    // large radius gives a capsule.
    virtual void fillRoundedRect(const Rect& rect, double radius, const Color& color) = 0;
    // Strokes the border inside the rectangle's edge.
    virtual void strokeRoundedRect(const Rect& rect, double radius, const Color& color,
                                   double lineWidth) = 0;
    virtual void fillRect(const Rect& rect, const Color& color) = 0;
    // Draws one line of text whose logical box has its top-left corner at `origin`.
    virtual void drawText(std::string_view text, const Font& font, Point origin,
                          const Color& color) = 0;
    // An open stroke with round caps and joins (chevrons and other symbols).
    virtual void strokePolyline(std::span<const Point> points, double lineWidth,
                                const Color& color) = 0;
    // Clips everything drawn until the matching popClip to a rounded rectangle.
    virtual void pushClip(const Rect& rect, double radius) = 0;
    virtual void popClip() = 0;
};

}  // namespace kolmira
