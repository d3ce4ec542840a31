// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 helpers shared by the engine's text code. Malformed bytes are never
// an error: each one decodes on its own as U+FFFD, so every input can be
// walked character by character and copied back byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorel::utf8 {

inline constexpr char32_t REPLACEMENT = 0xFFFD;

namespace detail {
// decode_next() for what it does not decode inline.
char32_t decode_next_general(std::string_view text, std::size_t& pos);
}  // namespace detail

// Decodes the character that starts at byte `pos` and moves `pos` past it.
// Precondition: pos < text.size(). ASCII and well-formed three-byte
// characters (every Bengali letter) are decoded inline: the ranking runs
// this over every candidate of every key.
inline char32_t decode_next(std::string_view text, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    if ((b0 & 0xF0) == 0xE0 && pos + 2 < text.size()) {
        const auto b1 = static_cast<unsigned char>(text[pos + 1]);
        const auto b2 = static_cast<unsigned char>(text[pos + 2]);
        const char32_t c =
            (char32_t{b0 & 0x0Fu} << 12) | (char32_t{b1 & 0x3Fu} << 6) | (b2 & 0x3Fu);
        // Continuations, not overlong, not a surrogate.
        if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 && c >= 0x800 &&
            (c < 0xD800 || c > 0xDFFF)) {
            pos += 3;
            return c;
        }
    }
    return detail::decode_next_general(text, pos);
}

// Byte length of the character that starts at `pos` (1 for a malformed byte).
std::size_t char_length(std::string_view text, std::size_t pos);

// Byte offset where the last character of `text` starts (0 when empty).
std::size_t last_char_start(std::string_view text);

// The first / last character of `text`, or 0 when it is empty.
char32_t first_char(std::string_view text);
char32_t last_char(std::string_view text);

// Appends `c` encoded as UTF-8.
void append(std::string& out, char32_t c);

// Number of characters in `text`.
std::size_t length(std::string_view text);

// Whether `text` is well-formed UTF-8 throughout: no stray continuation bytes,
// truncated sequences, overlong forms, surrogates or values above U+10FFFF.
// For text that must be well-formed at the engine's edges (paths handed in,
// user files read).
bool is_valid(std::string_view text);

}  // namespace zorel::utf8
