// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/text/bengali.h"

#include <algorithm>
#include <array>

namespace zorel {
namespace {

// Holds independent letters as well as dependent signs, so is_vowel accepts both আ (0x0986) and া
// (0x09BE), while is_kar accepts only the sign.
constexpr std::array<char32_t, 23> VOWELS{
    0x0985, 0x0986, 0x0987, 0x0988, 0x0989, 0x098A, 0x098B, 0x098F, 0x0990, 0x0993, 0x0994, 0x098C,
    0x09E1, 0x09BE, 0x09BF, 0x09C0, 0x09C1, 0x09C2, 0x09C3, 0x09C7, 0x09C8, 0x09CB, 0x09CC};

constexpr std::array<char32_t, 11> KARS{0x09BE, 0x09BF, 0x09C0, 0x09C1, 0x09C2, 0x09C3,
                                        0x09C7, 0x09C8, 0x09CB, 0x09CC, 0x09C4};

// A linear search, so the tables need no particular order.
template <std::size_t N>
bool contains(const std::array<char32_t, N>& set, char32_t c) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

}  // namespace

bool is_vowel(char32_t c) { return contains(VOWELS, c); }

bool is_kar(char32_t c) { return contains(KARS, c); }

// The ranges step around unassigned code points: 0x09A9 lies between the first two and gives
// false. ৎ, ড়, ঢ় and য় lie outside them and are listed singly.
bool is_pure_consonant(char32_t c) {
    return (c >= 0x0995 && c <= 0x09A8) || (c >= 0x09AA && c <= 0x09B0) || c == 0x09B2 ||
           (c >= 0x09B6 && c <= 0x09B9) || c == 0x09CE || c == 0x09DC || c == 0x09DD || c == 0x09DF;
}

}  // namespace zorel
