// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/search/search_text.h"

#include "engine/base/utf8.h"
#include "engine/search/fst.h"

#include <vector>

namespace zorel {

namespace {

// Turns typed Roman text into the form the block search expects, cuts block keys off its front,
// and turns stored word bytes back into text. The output of fix_string is plain ASCII, which is
// why next_block can feed its bytes to the pattern automaton without decoding them. The reverse
// direction, word_text, undoes Automaton::byte_of for the Bengali alphabet and has meaning for
// bytes of that alphabet only.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string fix_string(std::string_view input) {
    std::vector<char32_t> chars;
    for (std::size_t i = 0; i < input.size();) chars.push_back(utf8::decode_next(input, i));
    std::size_t begin = 0, end = chars.size();
    while (begin < end && is_white_space(chars[begin])) ++begin;
    while (end > begin && is_white_space(chars[end - 1])) --end;

    std::string out;
    out.reserve(end - begin);
    char32_t previous = U' ';
    for (std::size_t i = begin; i < end; ++i) {
        char32_t c = chars[i];
        if ((c == U'o' || c == U'O') && (i == begin || !is_ascii_letter(previous))) {
            out.push_back('O');
        } else if (c == U'`' || (c >= U'0' && c <= U'9')) {
            out.push_back(static_cast<char>(c));
        } else if (is_ascii_letter(c)) {
            out.push_back(static_cast<char>(c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c));
        }
        // Dropped characters are remembered too, so in "k-o" the hyphen vanishes but still makes
        // the "o" a capital.
        previous = c;
    }
    return out;
}

std::string_view next_block(const Automaton& patterns, std::string_view text) {
    FstState state = patterns.root();
    std::size_t key_length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto next = patterns.step(state, static_cast<uint8_t>(text[i]));
        if (!next) break;
        state = *next;
        // The walk may run past a whole key and then fail: with keys "j" and "jng", "jnan" walks
        // to "jn" but yields "j".
        if (state.final) key_length = i + 1;
    }
    return text.substr(0, key_length);
}

std::string word_text(const std::uint8_t* bytes, std::size_t length) {
    std::string text;
    text.reserve(length * 3);
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = bytes[i];
        // 0x95 becomes U+0995 and 0x0C becomes U+200C; both ranges take three bytes in UTF-8,
        // hence the reserve above.
        utf8::append(text, b >= 0x80 ? char32_t{0x0900} + b : char32_t{0x2000} + b);
    }
    return text;
}

}  // namespace zorel
