// Text in terminal cells: UTF-8 decoding and the number of cells a code
// point takes (0 for combining marks, 2 for wide characters), as terminals
// and their screen models count them.
#pragma once

#include <string>
#include <string_view>

namespace kolmira {

// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);
// Cells of one code point; control characters take none.
int cellWidth(char32_t c);
int textCells(std::string_view utf8);

}  // namespace kolmira
