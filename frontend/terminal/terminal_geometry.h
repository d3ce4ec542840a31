// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal as a screen for the candidate window: every cell is a fixed
// number of points, screen coordinates grow upwards from the bottom-left
// corner, and the last row is the status line (outside the visible frame).
#pragma once

#include "frontend/window/text_measurer.h"
#include "frontend/window/window_system.h"

namespace kolmira {

struct TerminalGeometry {
    static constexpr double cellWidth = 7;
    static constexpr double cellHeight = 16;

    int columns = 80;
    int rows = 24;

    // Rows that show text (all but the status line).
    int textRows() const { return rows > 1 ? rows - 1 : 1; }
    // The rectangle of a cell, `row` counted from the top.
    Rect cellRect(int column, int row) const {
        return {column * cellWidth, (rows - 1 - row) * cellHeight, cellWidth, cellHeight};
    }
    int columnAt(double x) const { return static_cast<int>(x / cellWidth); }
    Screen screen() const {
        Rect frame{0, 0, columns * cellWidth, rows * cellHeight};
        Rect visible{0, cellHeight * (rows - textRows()), columns * cellWidth, textRows() * cellHeight};
        return {frame, visible};
    }
};

// Widths in cells (times the cell width), whatever the font: a terminal
// draws every size in its one font.
class CellTextMeasurer final : public TextMeasurer {
public:
    Size size(std::string_view text, const Font& font) const override;
};

}  // namespace kolmira
