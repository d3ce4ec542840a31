// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/screen_renderer.h"

#include "frontend/terminal/cell_text.h"

#include "app/base/utf8.h"

#include <algorithm>

namespace kolmira {

namespace {

// Each sequence begins by resetting all attributes, so a style does not depend on the one drawn
// before it.
const char* sgr(int style) {
    switch (style) {
    case cellStyle::marked: return "\x1b[0;4m";
    case cellStyle::bar: return "\x1b[0;30;47m";
    case cellStyle::barNumber: return "\x1b[0;90;47m";
    case cellStyle::selected: return "\x1b[0;97;44m";
    case cellStyle::selectedNumber: return "\x1b[0;37;44m";
    case cellStyle::disabled: return "\x1b[0;37;47m";
    case cellStyle::status: return "\x1b[0;7m";
    default: return "\x1b[0m";
    }
}

// One drawn line of the bar: pieces of text with their styles.
struct Piece {
    std::string text;
    int style;
};
using BarLine = std::vector<Piece>;

int lineCells(const BarLine& line) {
    int cells = 0;
    for (const auto& piece : line) cells += textCells(piece.text);
    return cells;
}

// Lays out the current page only. A horizontal bar is one line holding the candidates and then the
// page position and arrows; a vertical one has a line per candidate and a last line for paging. A
// single page gets no paging part. placeCandidateBar measures these lines and renderScreen draws
// them, so both must use the same model state.
std::vector<BarLine> barLines(const CandidateModel& model) {
    const IndexRange range = model.range(model.currentPage());
    const int pages = model.pageCount();
    const bool canPrev = model.currentPage() > 0;
    const bool canNext = model.currentPage() < pages - 1;
    std::vector<BarLine> lines;
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "text" + std::string.
    auto number = [](int position) {
        std::string label(" ");
        label.append(std::to_string(position + 1)).push_back(' ');
        return label;
    };
    std::string pagePosition(" ");
    pagePosition.append(std::to_string(model.currentPage() + 1)).append(" / ").append(std::to_string(pages)).push_back(' ');
    if (model.orientation() == CandidateOrientation::horizontal) {
        BarLine line;
        // `upper` is exclusive. Labels count from the page's first candidate: on a page that
        // starts at index 9, candidate 10 is labelled 2.
        for (int i = range.lower; i < range.upper; ++i) {
            const bool selected = i == model.selectedIndex();
            line.push_back({number(i - range.lower),
                            selected ? cellStyle::selectedNumber : cellStyle::barNumber});
            line.push_back({model.candidates()[static_cast<std::size_t>(i)] + " ",
                            selected ? cellStyle::selected : cellStyle::bar});
        }
        if (pages > 1) {
            line.push_back({std::string("│").append(pagePosition), cellStyle::barNumber});
            line.push_back({"▲", canPrev ? cellStyle::bar : cellStyle::disabled});
            line.push_back({"▼", canNext ? cellStyle::bar : cellStyle::disabled});
        }
        lines.push_back(std::move(line));
        return lines;
    }
    for (int i = range.lower; i < range.upper; ++i) {
        const bool selected = i == model.selectedIndex();
        lines.push_back({{number(i - range.lower),
                          selected ? cellStyle::selectedNumber : cellStyle::barNumber},
                         {model.candidates()[static_cast<std::size_t>(i)] + " ",
                          selected ? cellStyle::selected : cellStyle::bar}});
    }
    if (pages > 1) {
        lines.push_back({{pagePosition, cellStyle::barNumber},
                         {"▲", canPrev ? cellStyle::bar : cellStyle::disabled},
                         {"▼", canNext ? cellStyle::bar : cellStyle::disabled}});
    }
    return lines;
}

}  // namespace

// Sizes below 1 are raised to 1, so there is at least one cell. `cells_` is sized from the raised
// members, which must therefore be declared before it.
ScreenGrid::ScreenGrid(int columns, int rows)
    : columns_(std::max(columns, 1)), rows_(std::max(rows, 1)),
      cells_(static_cast<std::size_t>(columns_ * rows_)) {}

// Keeps the grid's rule that a glyph is stored in its first cell and the other cells it covers are
// empty continuations. A glyph of width 0 joins the one before it.
void ScreenGrid::put(int column, int row, std::string_view glyph, int width, int style) {
    if (row < 0 || row >= rows_) return;
    if (width == 0) {
        // A combining mark belongs to the glyph left of `column`. After a wide character in cells
        // 4 and 5 the mark comes with column 6, starts at 5 and steps back to 4. At column 0 it
        // joins cell 0.
        int target = column > 0 ? column - 1 : 0;
        while (target > 0 && at(target, row).continuation) --target;
        if (target < columns_) cells_[row * columns_ + target].glyph += glyph;
        return;
    }
    // A glyph that does not fit is left out whole: a wide one at the last column would need a cell
    // beyond the row.
    if (column < 0 || column + width > columns_) return;
    // Overwriting half of a wide character blanks its other half.
    if (at(column, row).continuation && column > 0) cells_[row * columns_ + column - 1] = {" ", style, false};
    if (column + width < columns_ && at(column + width, row).continuation)
        cells_[row * columns_ + column + width] = {" ", style, false};
    cells_[row * columns_ + column] = {std::string(glyph), style, false};
    for (int k = 1; k < width; ++k) cells_[row * columns_ + column + k] = {"", style, true};
}

// Returns the column after the text. It advances even where `put` left a glyph out, so the padding
// loops in renderScreen still reach their end.
int ScreenGrid::write(int column, int row, std::string_view text, int style) {
    for (char32_t c : decodeUtf8(text)) {
        int width = cellWidth(c);
        put(column, row, encodeUtf8(std::u32string(1, shownCharacter(c))), width, style);
        column += width;
    }
    return column;
}

// Continuations are skipped, and trailing spaces are cut so that padding does not show in the
// result.
std::string ScreenGrid::rowText(int row) const {
    std::string text;
    for (int c = 0; c < columns_; ++c)
        if (!at(c, row).continuation) text += at(c, row).glyph;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Builds the whole frame as one string. The cursor is hidden first and shown again at the caret
// last, so it is not seen running over the screen.
std::string ScreenGrid::toTerminal(int caretColumn, int caretRow) const {
    std::string out = "\x1b[?25l";
    for (int r = 0; r < rows_; ++r) {
        // Each row is addressed on its own, so the next one starts in the right place whatever the
        // terminal does after the last column.
        out += "\x1b[" + std::to_string(r + 1) + ";1H";
        // The row before ended with a reset, so the remembered style is dropped and the first cell
        // sends its own.
        int current = -1;
        for (int c = 0; c < columns_; ++c) {
            const ScreenCell& cell = at(c, r);
            if (cell.continuation) continue;
            if (cell.style != current) {
                out += sgr(cell.style);
                current = cell.style;
            }
            out += cell.glyph;
        }
        out += "\x1b[0m";
    }
    // The grid counts from 0 and the terminal from 1, row first: caret column 3 in row 0 is sent
    // as 1;4.
    out += "\x1b[" + std::to_string(caretRow + 1) + ";" + std::to_string(caretColumn + 1) + "H\x1b[?25h";
    return out;
}

std::pair<int, int> caretCell(const TerminalEditor& editor) {
    const auto positions = editor.layout();
    // The index is held to the last position, so the layout must contain at least one. Subtracting
    // the scroll offset makes the row relative to the screen; it may fall outside it when the
    // caret is scrolled away.
    const auto p = positions[std::min(editor.caretIndex(), positions.size() - 1)];
    return {p.column, p.row - editor.scrollTop()};
}

std::optional<BarPlacement> placeCandidateBar(const CandidatePanel& panel, const TerminalEditor& editor,
                                              const TerminalGeometry& geometry) {
    if (!panel.isVisible() || !panel.window()) return std::nullopt;
    const auto lines = barLines(panel.model());
    BarPlacement place;
    place.height = static_cast<int>(lines.size());
    // The widest line sets the width; renderScreen pads the others to it.
    for (const auto& line : lines) place.width = std::max(place.width, lineCells(line));
    if (panel.model().orientation() == CandidateOrientation::vertical)
        place.width = std::max(place.width, 19);  // the list's minimum width, in cells
    const auto [caretColumn, caretRow] = caretCell(editor);
    (void)caretColumn;
    // The panel put its window below the caret, or above it near the
    // bottom edge; the bar sits right against the caret on that side.
    const Rect frame = panel.window()->frame();
    const Rect caret = geometry.cellRect(0, caretRow);
    // y grows upwards here, so the window is below the caret when its top edge is no higher than
    // the caret's bottom edge. The 0.5 allows for rounding.
    const bool below = frame.maxY() <= caret.minY() + 0.5;
    // Above the caret, the bar's last line touches it: with the caret in row 10 and a height of 3
    // the bar takes rows 7 to 9.
    place.row = below ? caretRow + 1 : caretRow - place.height;
    // Keeps the bar within the text rows: with 20 of them and a height of 4, it starts at row 16
    // at the latest. A bar taller than the text area starts at row 0; the inner max keeps the
    // upper bound from going negative, which clamp does not allow.
    place.row = std::clamp(place.row, 0, std::max(0, geometry.textRows() - place.height));
    place.column = std::clamp(geometry.columnAt(frame.x), 0, std::max(0, geometry.columns - place.width));
    // A window pushed against the right edge keeps touching it.
    if (frame.maxX() >= geometry.columns * TerminalGeometry::cellWidth - 0.5)
        place.column = std::max(0, geometry.columns - place.width);
    return place;
}

// Paints in layers, later ones overwriting earlier ones: the text, then the candidate bar, then
// the status row. The order matters where they overlap.
ScreenGrid renderScreen(const TerminalEditor& editor, const CandidatePanel* panel,
                        const TerminalGeometry& geometry, std::string_view status) {
    ScreenGrid grid(geometry.columns, geometry.rows);
    const std::u32string shown = editor.shownText();
    // Read in parallel with `shown`, so the layout must have a position for each of its code
    // points.
    const auto positions = editor.layout();
    const std::size_t markedBegin = editor.markedStart();
    // Counted in code points, because the loop index counts those and not the bytes of the UTF-8
    // marked text.
    const std::size_t markedEnd = markedBegin + decodeUtf8(editor.markedText()).size();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const char32_t c = shown[i];
        const int row = positions[i].row - editor.scrollTop();
        // Rows scrolled out of view are skipped. A newline has a position but nothing to draw.
        if (row < 0 || row >= geometry.textRows() || c == U'\n') continue;
        const int style = i >= markedBegin && i < markedEnd ? cellStyle::marked : cellStyle::plain;
        if (c == U'\t') {
            // A tab is drawn as spaces up to the next character's column, so that marked text
            // stays underlined across it: a tab at column 3 with the next character at 8 fills 3
            // to 7. If the next position is on another row, or there is none, it fills to the
            // right edge.
            const int end = i + 1 < positions.size() && positions[i + 1].row == positions[i].row
                                ? positions[i + 1].column : geometry.columns;
            for (int col = positions[i].column; col < end; ++col) grid.put(col, row, " ", 1, style);
            continue;
        }
        grid.put(positions[i].column, row, encodeUtf8(std::u32string(1, shownCharacter(c))),
                 cellWidth(c), style);
    }

    if (panel) {
        if (auto place = placeCandidateBar(*panel, editor, geometry)) {
            // Laid out again from the same model, so there are exactly `place->height` lines to
            // index.
            const auto lines = barLines(panel->model());
            for (int k = 0; k < place->height; ++k) {
                // Each piece starts where the one before ended; the rest of the bar's width is
                // then filled, so that no text shows through beside a short line.
                int col = place->column;
                for (const auto& piece : lines[static_cast<std::size_t>(k)])
                    col = grid.write(col, place->row + k, piece.text, piece.style);
                while (col < place->column + place->width) col = grid.write(col, place->row + k, " ", cellStyle::bar);
            }
        }
    }

    // A grid of one row keeps that row for text and shows no status.
    const int statusRow = geometry.rows - 1;
    if (statusRow > 0) {
        // The status style is carried on to the right edge, so the row reads as one band and
        // covers what was there.
        int col = grid.write(0, statusRow, status, cellStyle::status);
        while (col < geometry.columns) col = grid.write(col, statusRow, " ", cellStyle::status);
    }
    return grid;
}

}  // namespace kolmira
