// SPDX-License-Identifier: GPL-3.0-or-later
// The order of the phonetic candidates with casual typing on: one score
// weighs how well the typed letters fit a word against how common the word
// is and how often this user has committed it. A listed word joined with a
// known suffix counts nearly as a word; other forms that are no word stay
// below every real word, and emoji come after the words the user most
// probably meant.
#pragma once

#include "engine/casual/word_pairs.h"
#include "engine/method/suggestion.h"
#include "engine/userdata/learned_words.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorel {

// A word found besides the scheme's own candidates.
struct CasualCandidate {
    std::string text;       // bare, without the typed punctuation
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

// The words committed just before the one being typed, with context on.
struct PrecedingWords {
    PrecedingWords() = default;
    PrecedingWords(std::string_view last, std::string_view before, const LearnedWords* pairs);

    std::string_view last;    // the word just before; empty when none
    std::string_view before;  // the one before that; empty when none
    // Pairs this user committed, counted under "first second".
    const LearnedWords* pairs = nullptr;
    // The two words as heads of the built-in pairs, looked up once for all
    // the candidates.
    WordPairs::Head last_head;
    WordPairs::Head before_head;
};

struct CasualInput {
    std::string_view preceding;  // converted punctuation around every candidate
    std::string_view trailing;
    std::string_view typed;       // the Roman word, lower-cased
    std::string_view phonetic;    // fit_reference() of the lower-cased word
    std::string_view shorter;     // reference_without_last() of the word; may be empty
    std::string_view conversion;  // the conversion candidate, punctuation included
    // Bare texts made by joining a suffix to a listed word or correction.
    std::span<const std::string> joined;
    const LearnedWords* learned = nullptr;
    const PrecedingWords* context = nullptr;  // null: no context
    FitEstimate* fit = nullptr;               // null: the hand-set edit and chat-step costs
};

// What is known of one candidate besides its text.
struct CandidateTraits {
    std::uint8_t cost = 0;   // chat spellings and left-out vowels used to reach it
    bool vouched = false;    // from the English or the autocorrect table
    bool joined = false;     // a listed word with a known suffix joined
    bool guessed = false;    // spelled by the spelling model
    std::optional<int> fit;  // the spelling model's cost, averaged with the hand-set ones
};

// What candidates of the Roman word `typed` are measured against: its plain
// conversion `phonetic`, with the vowel sign ো added where the conversion
// reads a final "o" after a consonant as the inherent vowel (ekhono: এখন,
// measured as এখনো), so that keeping the typed "o" costs nothing.
std::string fit_reference(std::string_view typed, std::string phonetic);

// The reference of `typed` without its last letter, given the plain
// conversions of both, when that letter adds to the reading (kothay: কথা
// of কথায়); empty when it changes the letter before (the "h" of "sh"), doubles
// it (miss), or is a final "o" after a consonant, often the inherent vowel
// said aloud, which dropped_final_o() weighs.
std::string reference_without_last(std::string_view typed, std::string_view plain,
                                   std::string shorter_plain);

// How much worse `word` fits, beyond the edit against the reference, when
// it leaves out the "o" the Roman word `typed` ends with (amio: আমি leaves
// it out, আমিও keeps it); 0 otherwise.
int dropped_final_o(std::string_view typed, std::string_view word);

// How much better `word` fits after the preceding words (higher is
// better), in the unit of the frequency levels.
int context_bonus(std::string_view word, const PrecedingWords& context);

// Lower scores rank first.
int casual_score(std::string_view word, const CasualInput& input, const CandidateTraits& traits);

// Reorders `ranked`, the scheme's sorted list (no emoticon in it), with
// `extra` merged in.
void order_casually(std::vector<Rank>& ranked, std::vector<CasualCandidate> extra,
                    const CasualInput& input);

}  // namespace zorel
