// Ranges inside a client's text, counted in UTF-16 code units, with a
// location that means "none" (the client has no such range).
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

namespace kolmira {

inline constexpr std::size_t notFound = std::numeric_limits<std::size_t>::max();

struct TextRange {
    std::size_t location = notFound;
    std::size_t length = 0;

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The range every text sent to a client is replaced at: "wherever the
// client's marked text (or else its selection) is".
inline constexpr TextRange replacementNotFound{notFound, notFound};

// Length of UTF-8 text in UTF-16 code units (malformed bytes count as one
// unit each, as a decoder would replace them).
std::size_t utf16Length(std::string_view utf8);

// Byte offset in UTF-8 `text` of a position counted in UTF-16 units
// (clamped to the text).
std::size_t utf8OffsetOfUtf16(std::string_view text, std::size_t units);

}  // namespace kolmira
