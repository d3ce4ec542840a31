// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the terminal front end into a grid of cells and then into one
// string of terminal output: the document with the composing word
// underlined at the caret, the candidate bar beside the caret (below it,
// or above it near the bottom edge, where the candidate panel placed its
// window), and a status line.
#pragma once

#include "frontend/candidates/candidate_panel.h"
#include "frontend/terminal/terminal_editor.h"
#include "frontend/terminal/terminal_geometry.h"

#include <string>
#include <vector>

namespace kolmira {

struct ScreenCell {
    std::string glyph = " ";
    int style = 0;
    bool continuation = false;  // right half of a wide character
};

// Styles of cells, turned into SGR sequences on output.
namespace cellStyle {
inline constexpr int plain = 0;
inline constexpr int marked = 1;
inline constexpr int bar = 2;
inline constexpr int barNumber = 3;
inline constexpr int selected = 4;
inline constexpr int selectedNumber = 5;
inline constexpr int disabled = 6;
inline constexpr int status = 7;
}  // namespace cellStyle

class ScreenGrid {
public:
    ScreenGrid(int columns, int rows);

    // Puts a character of `width` cells; a zero-width one joins the cell before.
    void put(int column, int row, std::string_view glyph, int width, int style);
    // Writes UTF-8 text from a cell on; returns the column after it.
    int write(int column, int row, std::string_view text, int style);
    const ScreenCell& at(int column, int row) const { return cells_[row * columns_ + column]; }
    // The text of one row (for tests), with trailing blanks removed.
    std::string rowText(int row) const;
    // Full-screen terminal output: every row drawn, the cursor left at the caret.
    std::string toTerminal(int caretColumn, int caretRow) const;

    int columns() const { return columns_; }
    int rows() const { return rows_; }

private:
    int columns_;
    int rows_;
    std::vector<ScreenCell> cells_;
};

struct BarPlacement {
    int column = 0;
    int row = 0;  // top row of the bar
    int width = 0;
    int height = 0;
};

// Where the candidate bar goes, or none when the panel is hidden.
std::optional<BarPlacement> placeCandidateBar(const CandidatePanel& panel, const TerminalEditor& editor,
                                              const TerminalGeometry& geometry);

// The whole screen. `status` is the text of the status line.
ScreenGrid renderScreen(const TerminalEditor& editor, const CandidatePanel* panel,
                        const TerminalGeometry& geometry, std::string_view status);

// The caret's cell on screen.
std::pair<int, int> caretCell(const TerminalEditor& editor);

}  // namespace kolmira
