// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/model/well_formed.h"

#include "engine/base/utf8.h"

namespace zorel {

namespace {

bool in_bengali(char32_t c) {
    return (c >= U'\u0980' && c <= U'\u09FF') || c == U'\u200C' || c == U'\u200D';
}
bool is_consonant(char32_t c) {
    return (c >= U'\u0995' && c <= U'\u09B9') || (c >= U'\u09DC' && c <= U'\u09DF') ||
           c == U'\u09CE';
}
bool is_vowel(char32_t c) { return (c >= U'\u0985' && c <= U'\u0994') || c == U'\u09E0'; }
bool is_vowel_sign(char32_t c) {
    return (c >= U'\u09BE' && c <= U'\u09CC') || c == U'\u09D7' || c == U'\u09E2';
}
bool is_joiner(char32_t c) { return c == U'\u200C' || c == U'\u200D'; }

}  // namespace

bool is_bengali_text(std::string_view text) {
    if (!utf8::is_valid(text)) return false;
    for (std::size_t at = 0; at < text.size();)
        if (!in_bengali(utf8::decode_next(text, at))) return false;
    return true;
}

bool is_well_formed_bengali(std::string_view text) {
    if (text.empty() || !is_bengali_text(text)) return false;
    char32_t before = 0;  // 0: the start of the word
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = utf8::decode_next(text, at);
        const bool after_letter = is_consonant(before) || before == U'\u09BC';
        if (c == U'\u09CD') {
            // র‍্য: a joiner may stand between the letter and its hasanta.
            if (!after_letter && !is_joiner(before)) return false;
        } else if (is_vowel_sign(c) || c == U'\u09BC') {
            if (!after_letter || (c == U'\u09BC' && before == U'\u09BC')) return false;
        } else if (c == U'\u0981' || c == U'\u0982' || c == U'\u0983') {
            // Nasal signs and visarga follow a letter, a vowel or a vowel sign.
            if (!(after_letter || is_vowel(before) || is_vowel_sign(before) ||
                  (c == U'\u0981' && before == U'\u0982')))
                return false;
        } else if (is_joiner(c)) {
            if (before != U'\u09CD' && !is_consonant(before)) return false;
        } else if (is_consonant(c) || is_vowel(c)) {
            if (is_vowel(c) && before == U'\u09CD') return false;
        } else {
            return false;  // digits, signs and marks of other kinds are never made up
        }
        before = c;
    }
    return before != U'\u09CD' && !is_joiner(before);
}

}  // namespace zorel
