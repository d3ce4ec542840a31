/*
 * Measures UTF-8 text in UTF-16 units, taking each character's length from its lead byte: four
 * bytes count as 2 units (a surrogate pair), shorter characters as 1. One function walks the whole
 * text, the other stops at a wanted unit and gives its byte offset.
 */
#include "frontend/input/text_range.h"

namespace kolmira {

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        auto byte = static_cast<unsigned char>(utf8[i]);
        std::size_t length = byte < 0x80 ? 1 : byte >> 5 == 0x6 ? 2 : byte >> 4 == 0xE ? 3
                           : byte >> 3 == 0x1E ? 4 : 1;
        std::size_t valid = 1;
        while (valid < length && i + valid < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + valid]) & 0xC0) == 0x80)
            ++valid;
        // Using up just one byte keeps a good character after a broken lead byte: E0 41 counts 2
        // units.
        if (valid < length) length = 1;  // malformed: one replacement unit
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

std::size_t utf8OffsetOfUtf16(std::string_view text, std::size_t units) {
    std::size_t i = 0, counted = 0;
    while (i < text.size() && counted < units) {
        auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = b < 0x80 ? 1 : b >> 5 == 0x6 ? 2 : b >> 4 == 0xE ? 3 : b >> 3 == 0x1E ? 4 : 1;
        if (i + length > text.size()) length = 1;
        // A position inside a surrogate pair moves past the whole character: unit 1 of a four-byte
        // character gives byte 4.
        counted += length == 4 ? 2 : 1;
        i += length;
    }
    return i;
}

}  // namespace kolmira
