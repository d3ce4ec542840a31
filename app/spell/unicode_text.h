// SPDX-License-Identifier: GPL-3.0-or-later
// Unicode helpers of the spell checker, all backed by ICU: normalisation,
// user-perceived characters (extended grapheme clusters), UTF-16/UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kolmira {

// Canonically composed form (NFC). Ill-formed UTF-8 is read with U+FFFD in
// place of each bad sequence, so the result is always well-formed.
std::string toNfc(std::string_view utf8);

// True when the text is well-formed UTF-8 already in NFC (no copy needed).
bool isNfc(std::string_view utf8);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view utf16);

// UTF-8 to UTF-16; ill-formed sequences become U+FFFD.
std::u16string toUtf16(std::string_view utf8);

// The text with ড় ঢ় য় written as one character each (U+09DC, U+09DD,
// U+09DF) where it writes them as a consonant and a nukta; NFC does the
// opposite, as those three never compose.
std::string withNuktaLettersJoined(std::string_view utf8);

// True when the text holds a letter or a mark of the Bengali block
// (U+0980 to U+09FF). Digits, currency and other signs of the block do not
// make a word Bengali: a number is not a spelling.
bool containsBengaliLetter(std::string_view utf8);

// Cuts well-formed UTF-8 into extended grapheme clusters (UAX #29). The views
// point into the argument. Safe to call from any thread.
void splitGraphemes(std::string_view utf8, std::vector<std::string_view>& out);

}  // namespace kolmira
