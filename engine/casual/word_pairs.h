// SPDX-License-Identifier: GPL-3.0-or-later
// Which word follows which: the built-in pair counts of running text
// (data/pairs.tsv), read in place, and how much more or less likely a word
// is after a given word than anywhere.
#pragma once

#include "engine/casual/word_frequency.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zorel {

class WordPairs {
public:
    // Records as WordFrequency reads them, keyed "first second" for pairs
    // and "word" for the pairs a word heads; `total` pairs counted in all.
    WordPairs(std::string_view records, std::span<const uint32_t> offsets, std::uint32_t total)
        : counts_(records, offsets), total_(total) {}
    static const WordPairs& builtin();

    // A word as the first of pairs: what every pair it heads shares,
    // looked up once for all the words that may follow it.
    class Head {
    public:
        bool heads_any() const { return count_ > 0; }

    private:
        friend class WordPairs;
        std::string key_;  // packed, with the space that parts the pair
        double count_ = 0;
    };
    Head head(std::string_view previous) const;

    // 4 × log2 of how much likelier `word` is after `previous` than
    // anywhere (the frequency levels' unit), clamped to a small range; 0
    // when the text never had `previous` before another word.
    int affinity(const Head& previous, std::string_view word) const;
    int affinity(std::string_view previous, std::string_view word) const {
        return affinity(head(previous), word);
    }

private:
    WordFrequency counts_;
    std::uint32_t total_;
};

}  // namespace zorel
