// SPDX-License-Identifier: GPL-3.0-or-later
// Characters and small text operations of fixed-layout typing.
#pragma once

#include "engine/text/bengali.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorel::fixed_text {

// The last character of `text`, or 0 when it is empty.
char32_t last_char(std::string_view text);
// The character before the last one, or 0 when there is none.
char32_t char_before_last(std::string_view text);
// Removes the last character, if any.
void pop_char(std::string& text);
// Byte offsets where each character of `text` starts.
std::vector<std::size_t> char_starts(std::string_view text);

// ি, ে and ৈ: drawn before their consonant, typed ahead of it in the old order.
bool is_pre_base_kar(char32_t c);
// ু, ূ and ৃ: the signs drawn below the consonant.
bool is_lower_kar(char32_t c);
// The ASCII punctuation after which a vowel sign starts a new vowel.
bool is_ascii_punctuation(char32_t c);
// Whether a vowel sign typed after `prev` cannot attach and becomes the full
// vowel (with auto vowel forming on): after a vowel or punctuation.
bool vowel_sign_stands_alone_after(char32_t prev);
// The independent vowel of a vowel sign, or 0 (ৄ and anything else).
char32_t independent_vowel(char32_t sign);

// `text` with a ZWNJ before every ু, ূ and ৃ, which keeps them apart from
// the consonant as in traditional print.
std::string with_traditional_kar(std::string_view text);

}  // namespace zorel::fixed_text
