// SPDX-License-Identifier: GPL-3.0-or-later
// Text in terminal cells: the number of cells a code point takes (0 for
// combining marks, 2 for wide characters), as terminals and their screen
// models count them, and the grapheme clusters a line never wraps inside.
#pragma once

#include <string_view>
#include <vector>

namespace kolmira {

// A control character (from a user's file, say) is never sent to the
// terminal: it is drawn as its picture (ESC as U+241B, BEL as U+2407; C1
// controls as U+FFFD). Other code points are drawn as they are.
char32_t shownCharacter(char32_t c);
// Cells of one code point as drawn: a control character takes one.
int cellWidth(char32_t c);
int textCells(std::string_view utf8);

// One flag per code point of `text`: true where a grapheme cluster (a
// letter with its vowel signs and marks) begins.
std::vector<bool> clusterStarts(std::u32string_view text);

}  // namespace kolmira
