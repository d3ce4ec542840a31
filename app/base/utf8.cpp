// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/base/utf8.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace kolmira {

namespace {

// Decodes, checks and writes UTF-8 on top of ICU's macros. nextScalar() is the shared step:
// decoding, repairing, counting and escaping loop over it until the offset reaches the end of the
// text. The two yes-or-no checks use U8_NEXT instead, whose negative result tells malformed bytes
// from a real U+FFFD. Output goes through appendUtf8(), except for stretches that can be copied as
// they are.
bool isScalarValue(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

}  // namespace

char32_t nextScalar(std::string_view text, std::size_t& offset) {
    // A sequence is at most four bytes: decoding a window of them keeps
    // ICU's 32-bit offsets safe for text of any length.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + offset);
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size() - offset, 4));
    std::int32_t used = 0;
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, used, length, c);
    // At least one byte is used even when malformed, so callers' loops end. For E0 A6 78, the
    // first call uses two bytes and gives U+FFFD; the next reads "x".
    offset += static_cast<std::size_t>(used);
    return static_cast<char32_t>(c);
}

bool isTruncatedSequence(std::string_view text) {
    if (text.empty() || !U8_IS_LEAD(static_cast<std::uint8_t>(text[0]))) return false;
    // A text longer than the lead's trail count is not cut short: E0 needs two trail bytes, so
    // three bytes end here and two go on.
    if (text.size() > static_cast<std::size_t>(U8_COUNT_TRAIL_BYTES(static_cast<std::uint8_t>(text[0]))))
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t used = 0;
    UChar32 c;
    // E0 A6 uses both bytes and counts as cut short; E0 80 stops after one, since 80 can't follow
    // E0, and does not.
    U8_NEXT(bytes, used, static_cast<std::int32_t>(text.size()), c);
    // Cut short: ICU takes every byte there is as the start of one sequence.
    return c < 0 && static_cast<std::size_t>(used) == text.size();
}

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t offset = 0; offset < text.size();) {
        const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size() - offset, 4));
        std::int32_t used = 0;
        UChar32 c;
        U8_NEXT(bytes + offset, used, length, c);
        // Comparing with U+FFFD would reject EF BF BD, its own well-formed encoding.
        if (c < 0) return false;
        offset += static_cast<std::size_t>(used);
    }
    return true;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // Enough for any input, as each scalar uses up at least one byte.
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) out.push_back(nextScalar(text, offset));
    return out;
}

void appendUtf8(std::string& out, char32_t scalar) {
    // Must come before U8_APPEND_UNSAFE, which checks nothing.
    if (!isScalarValue(scalar)) scalar = replacementCharacter;
    std::uint8_t bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(scalar));
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

std::string toValidUtf8(std::string_view text) {
    if (isValidUtf8(text)) return std::string(text);
    std::string out;
    // One stray byte grows to the three bytes of U+FFFD, hence two extra; with more of them the
    // string may grow again.
    out.reserve(text.size() + 2);
    for (std::size_t offset = 0; offset < text.size();) appendUtf8(out, nextScalar(text, offset));
    return out;
}

std::size_t scalarCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) nextScalar(text, offset);
    return count;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t offset = 0; offset < text.size();) units += nextScalar(text, offset) > 0xFFFF ? 2 : 1;
    return units;
}

std::size_t utf8OffsetOfUtf16(std::string_view text, std::size_t units) {
    // For "a😀b" and 2 units, the count goes 1, then 3, and the offset stops at 5, after the whole
    // pair.
    std::size_t offset = 0, counted = 0;
    while (offset < text.size() && counted < units) counted += nextScalar(text, offset) > 0xFFFF ? 2 : 1;
    return offset;
}

std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        const char32_t c = nextScalar(text, offset);
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(c));
            out += escaped;
        } else if (c >= 0x80 && c < 0xA0) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else if (c == replacementCharacter) {
            // The source bytes may be the malformed ones, so U+FFFD is written afresh instead of
            // copying them.
            appendUtf8(out, c);
        } else {
            out.append(text, start, offset - start);
        }
    }
    return out;
}

}  // namespace kolmira
