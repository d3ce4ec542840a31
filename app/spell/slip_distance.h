// SPDX-License-Identifier: GPL-3.0-or-later
// How far apart two spellings are when the slips people make on Bengali cost
// less than other edits: a long for a short vowel sign (ি/ী, ু/ূ), one
// sibilant for another (শ/ষ/স), ন/ণ, জ/য, র/ড়, a missing or extra hasanta,
// ya-phala or chandrabindu, a vowel sign left out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kolmira {

// Edit distance over code points of two NFC words, each edit weighted by how
// common a slip it is (1 for an edit no slip explains).
double slipDistance(std::string_view nfcTyped, std::string_view nfcMeant);

// Calls `visit` with every word (in NFC) that `nfcTyped` is one common slip
// of: a confused letter or vowel sign, a hasanta, ya-phala or chandrabindu
// left out or put in, a vowel sign left out or put in. Such words may be
// farther apart in whole characters (ল্ল is one), so the guesses look them up
// directly besides the deletion index.
void forEachSlipSource(std::string_view nfcTyped, const std::function<void(const std::string&)>& visit);

// A hash of the word with all that one common slip changes taken out (vowel
// signs, hasanta, ya-phala, chandrabindu) and each group of confused letters
// written as one: a word and every source forEachSlipSource gives share it,
// so a word whose skeleton no word of a set has is no slip of any of them.
// A number, not a string, so that a whole list's skeletons are cheap to note.
std::uint64_t slipSkeleton(std::string_view nfcWord);

// Whether `found` is true of any of those words; stops at the first.
bool anySlipSource(std::string_view nfcTyped, const std::function<bool(const std::string&)>& found);

}  // namespace kolmira
