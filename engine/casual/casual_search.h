// SPDX-License-Identifier: GPL-3.0-or-later
// The wider dictionary search of casual typing: besides the scheme's own
// spellings of each letter group it tries the ones people use in chat (s for
// ছ, z for জ, w for ও, t for থ and th for ত, a doubled letter for a
// ya-phala, i for য় at the end) and vowel signs left out after a consonant.
// Every such step costs one; a word keeps its cheapest way of being reached.
#pragma once

#include "engine/search/word_search.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorel {

struct CasualMatch {
    std::string text;
    std::uint8_t cost = 0;  // chat spellings and left-out vowels used
};

class CasualSearch {
public:
    explicit CasualSearch(const BlockTable& table);
    // Over the built-in word list and block table, made once per process.
    static const CasualSearch& builtin();

    // Every word the Roman input reaches with at most `max_cost` casual
    // steps, no duplicates, in no particular order.
    std::vector<CasualMatch> search(std::string_view input, std::uint8_t max_cost) const;

private:
    const BlockTable* table_;
    // Block key to the chat spellings it may also stand for.
    std::unordered_map<std::string_view, SpellingTrie> extra_;
    SpellingTrie left_out_vowels_;
};

}  // namespace zorel
