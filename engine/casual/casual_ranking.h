// SPDX-License-Identifier: GPL-3.0-or-later
// The order of the phonetic candidates with casual typing on: one score
// weighs how well the typed letters fit a word against how common the word
// is and how often this user has committed it. Forms that are no word (a
// root joined with a suffix that the word list does not know) stay below
// every real word, and emoji come after the words the user most probably
// meant.
#pragma once

#include "engine/casual/learned_words.h"
#include "engine/suggestion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorel {

// A word found besides the scheme's own candidates.
struct CasualCandidate {
    std::string text;    // bare, without the typed punctuation
    std::uint8_t cost = 0;  // chat spellings and left-out vowels used to reach it
    bool vouched = false;   // from the English or the autocorrect table
    bool guessed = false;   // spelled by the spelling model, perhaps no listed word
};

// How well the typed letters fit a word, learned from how people romanise:
// a cost in the ranking's units (lower fits better), or nothing when the
// estimate has no opinion and the hand-set costs stand.
class FitEstimate {
public:
    virtual ~FitEstimate() = default;
    virtual std::optional<int> cost(std::string_view word) = 0;
};

struct CasualInput {
    std::string_view preceding;   // converted punctuation around every candidate
    std::string_view trailing;
    std::string_view phonetic;    // the plain conversion of the word, lower-cased
    std::string_view conversion;  // the conversion candidate, punctuation included
    const LearnedWords* learned = nullptr;
    FitEstimate* fit = nullptr;  // null: the hand-set edit and chat-step costs
};

// Lower scores rank first.
// `fit`, when given, is averaged with the edit and chat-step costs; a `guessed`
// word outside the lists costs less than another that is no word.
int casual_score(std::string_view word, std::string_view phonetic, std::uint8_t cost, bool vouched,
                 const LearnedWords* learned, std::optional<int> fit = std::nullopt,
                 bool guessed = false);

// Reorders `ranked`, the scheme's sorted list (no emoticon in it), with
// `extra` merged in.
void order_casually(std::vector<Rank>& ranked, std::vector<CasualCandidate> extra, const CasualInput& input);

}  // namespace zorel
