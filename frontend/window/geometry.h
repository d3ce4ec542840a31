// SPDX-License-Identifier: GPL-3.0-or-later
// Points, sizes and rectangles of the candidate window, in points.
//
// Screen coordinates grow upwards (origin at the bottom-left of the main
// screen); a back end whose screen grows downwards converts at its edge.
// Content coordinates inside a window start at its top-left corner and grow
// downwards, the way the views lay themselves out and draw.
#pragma once

#include <algorithm>

namespace kolmira {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rect() = default;
    Rect(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}
    Rect(Point origin, Size size) : x(origin.x), y(origin.y), width(size.width), height(size.height) {}

    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }

    // Half-open on the far edges, like the platform's point-in-rectangle test.
    bool contains(Point p) const { return p.x >= x && p.x < maxX() && p.y >= y && p.y < maxY(); }

    Rect inset(double left, double top, double right, double bottom) const {
        return {x + left, y + top, std::max(0.0, width - left - right),
                std::max(0.0, height - top - bottom)};
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect makeRect(Point origin, Size size) { return {origin, size}; }

// `rect` less the given margins, never negative in size.
inline Rect insetRect(const Rect& rect, double left, double top, double right, double bottom) {
    return rect.inset(left, top, right, bottom);
}

struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;

    static EdgeInsets all(double v) { return {v, v, v, v}; }
    double horizontal() const { return leading + trailing; }
    double vertical() const { return top + bottom; }
};

// Half-open range of candidate indices, lower..<upper.
struct IndexRange {
    int lower = 0;
    int upper = 0;

    int count() const { return upper - lower; }
    bool empty() const { return upper <= lower; }
    bool contains(int i) const { return i >= lower && i < upper; }
    friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

}  // namespace kolmira
