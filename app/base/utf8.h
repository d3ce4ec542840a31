// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 text as every Kolmira program above the engine reads it: one
// decoder and one rule for malformed input. Each maximal ill-formed
// subsequence (the longest start of a well-formed sequence, or else a single
// byte) reads as one U+FFFD, the rule of ICU and of the WHATWG encoding
// standard, so a bad byte never swallows the good characters after it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kolmira {

inline constexpr char32_t replacementCharacter = 0xFFFD;

// The scalar value at byte `offset` (which must be inside `text`); `offset`
// moves past it, or past the malformed stretch that reads as U+FFFD.
char32_t nextScalar(std::string_view text, std::size_t& offset);
// True when `text` is a well-formed sequence cut short: more bytes could
// complete it (a reader of a byte stream waits for them).
bool isTruncatedSequence(std::string_view text);
bool isValidUtf8(std::string_view text);

std::u32string decodeUtf8(std::string_view text);
// Values that are not scalar values (surrogates, beyond U+10FFFF) are
// written as U+FFFD.
void appendUtf8(std::string& out, char32_t scalar);
std::string encodeUtf8(std::u32string_view text);
// `text` with each malformed stretch replaced by U+FFFD; valid text is
// returned as it is.
std::string toValidUtf8(std::string_view text);

// `text` (made valid) with control characters (C0, DEL, C1) written as
// escapes, \x1b or \u0085, so that text from a user file can be shown on
// a terminal without ringing its bell or moving its cursor. A backslash is
// kept as it is.
std::string escapeControls(std::string_view text);

// Counts, with malformed stretches counted as the U+FFFD they read as.
std::size_t scalarCount(std::string_view text);
std::size_t utf16Length(std::string_view text);
// Byte offset in `text` of a position counted in UTF-16 units, clamped to
// the text; a position inside a surrogate pair moves past the pair.
std::size_t utf8OffsetOfUtf16(std::string_view text, std::size_t units);

}  // namespace kolmira
