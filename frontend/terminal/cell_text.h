// SPDX-License-Identifier: GPL-3.0-or-later
// Text in terminal cells: the number of cells a code point takes (0 for
// combining marks, 2 for wide characters), as terminals and their screen
// models count them, and the grapheme clusters a line never wraps inside.
#pragma once

#include <string_view>
#include <vector>

namespace kolmira {

// Cells of one code point; control characters take none.
int cellWidth(char32_t c);
int textCells(std::string_view utf8);

// One flag per code point of `text`: true where a grapheme cluster (a
// letter with its vowel signs and marks) begins.
std::vector<bool> clusterStarts(std::u32string_view text);

}  // namespace kolmira
