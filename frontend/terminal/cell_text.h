// SPDX-License-Identifier: GPL-3.0-or-later
// Text in terminal cells: the number of cells a code point takes (0 for
// combining marks, 2 for wide characters), as terminals and their screen
// models count them.
#pragma once

#include <string_view>

namespace kolmira {

// Cells of one code point; control characters take none.
int cellWidth(char32_t c);
int textCells(std::string_view utf8);

}  // namespace kolmira
