// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/base/utf8.h"

namespace zorel::utf8 {
namespace {

// Reads, measures and writes UTF-8 held in byte strings. Measuring and validation rest on one
// strict decoder that reports malformed bytes as length zero. The walking functions turn that zero
// into a one-byte step, so a loop over malformed input still advances, while validation returns
// false on it. No state is kept between calls.
bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes a well-formed sequence at `pos`; returns its length, or 0 when the
// bytes there are malformed (bad lead, short, overlong, surrogate, too big).
std::size_t decode(std::string_view text, std::size_t pos, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t len;
    char32_t c;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to text[pos + len - 1].
    if (pos + len > text.size()) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if (!is_continuation(b)) return 0;
        // Each continuation byte adds six bits: E0 A6 95 goes from 0 to 0x26 to 0x995.
        c = (c << 6) | (b & 0x3F);
    }
    // min rejects overlong forms: C0 80 gives 0, below 0x80. Since out is written only afterwards,
    // a failed decode leaves it unchanged.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    out = c;
    return len;
}

}  // namespace

char32_t detail::decode_next_general(std::string_view text, std::size_t& pos) {
    char32_t c = REPLACEMENT;
    const std::size_t len = decode(text, pos, c);
    // Skipping just one byte lets the next be decoded afresh: E0 41 yields U+FFFD, then 'A'.
    pos += len == 0 ? 1 : len;
    return len == 0 ? REPLACEMENT : c;
}

std::size_t char_length(std::string_view text, std::size_t pos) {
    char32_t c;
    const std::size_t len = decode(text, pos, c);
    return len == 0 ? 1 : len;
}

std::size_t last_char_start(std::string_view text) {
    if (text.empty()) return 0;
    // Step back over at most three continuation bytes, then check that the
    // lead byte really spans to the end; otherwise the last byte stands alone.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           is_continuation(static_cast<unsigned char>(text[start]))) {
        --start;
    }
    // For 41 80 the loop stops at 0, but that character ends at 1, not 2, so offset 1 is returned.
    if (start + char_length(text, start) == text.size()) return start;
    return text.size() - 1;
}

char32_t first_char(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t pos = 0;
    return decode_next(text, pos);
}

char32_t last_char(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t pos = last_char_start(text);
    return decode_next(text, pos);
}

void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // The reverse of decoding: 0x995 becomes E0 A6 95.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::size_t length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += char_length(text, pos)) ++count;
    return count;
}

bool is_valid(std::string_view text) {
    char32_t c;
    for (std::size_t pos = 0, len; pos < text.size(); pos += len) {
        len = decode(text, pos, c);
        // Testing the length, not the character, lets a properly encoded U+FFFD pass.
        if (len == 0) return false;
    }
    return true;
}

}  // namespace zorel::utf8
