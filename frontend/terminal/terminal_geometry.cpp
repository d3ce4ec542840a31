// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/terminal_geometry.h"

#include "frontend/terminal/cell_text.h"

namespace kolmira {

// Measures text as a single line of cells, in points: three cells give 21 by 16.
Size CellTextMeasurer::size(std::string_view text, const Font&) const {
    return {textCells(text) * TerminalGeometry::cellWidth, TerminalGeometry::cellHeight};
}

}  // namespace kolmira
