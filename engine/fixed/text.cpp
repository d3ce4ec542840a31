// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fixed/text.h"

#include "engine/base/utf8.h"
#include "engine/text/punctuation.h"

namespace zorel::fixed_text {

// Gives fixed-layout typing its character-level view of UTF-8 text: reading and removing
// characters at the end, classifying vowel signs, and mapping a sign to its full vowel. Positions
// come from the utf8 helpers, so multi-byte characters are not split.
char32_t last_char(std::string_view text) { return utf8::last_char(text); }

char32_t char_before_last(std::string_view text) {
    if (text.empty()) return 0;
    // For a one-character text the cut leaves an empty view, which gives 0.
    return utf8::last_char(text.substr(0, utf8::last_char_start(text)));
}

void pop_char(std::string& text) { text.resize(utf8::last_char_start(text)); }

std::vector<std::size_t> char_starts(std::string_view text) {
    std::vector<std::size_t> starts;
    // Bengali characters take three bytes, so this is close for Bengali; ASCII text makes the
    // vector grow.
    starts.reserve(text.size() / 3 + 1);
    for (std::size_t pos = 0; pos < text.size(); pos += utf8::char_length(text, pos))
        starts.push_back(pos);
    return starts;
}

bool is_pre_base_kar(char32_t c) { return c == I_KAR || c == E_KAR || c == OI_KAR; }

bool is_lower_kar(char32_t c) { return c == 0x09C1 || c == 0x09C2 || c == 0x09C3; }

bool is_ascii_punctuation(char32_t c) {
    constexpr std::u32string_view PUNCTUATION = U"`~!@#$%^+*-_=\\|\"/;:,.?><()[]{}";
    return c != 0 && PUNCTUATION.find(c) != std::u32string_view::npos;
}

// After া or "." a sign stands alone; after ক it attaches.
bool vowel_sign_stands_alone_after(char32_t prev) {
    return is_vowel(prev) || is_ascii_punctuation(prev);
}

char32_t independent_vowel(char32_t sign) {
    switch (sign) {
        case 0x09BE: return 0x0986;
        case 0x09BF: return 0x0987;
        case 0x09C0: return 0x0988;
        case 0x09C1: return 0x0989;
        case 0x09C2: return 0x098A;
        case 0x09C3: return 0x098B;
        case 0x09C7: return 0x098F;
        case 0x09C8: return 0x0990;
        case 0x09CB: return 0x0993;
        case 0x09CC: return 0x0994;
        default: return 0;
    }
}

std::string with_traditional_kar(std::string_view text) {
    std::string out;
    // Room for two ZWNJ of three bytes each; more only cost a reallocation.
    out.reserve(text.size() + 6);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        // Moves pos past the character, so start to pos covers its bytes.
        const char32_t c = utf8::decode_next(text, pos);
        if (is_lower_kar(c)) utf8::append(out, ZWNJ);
        out.append(text.substr(start, pos - start));
    }
    return out;
}

}  // namespace zorel::fixed_text
