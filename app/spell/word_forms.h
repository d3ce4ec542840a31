// SPDX-License-Identifier: GPL-3.0-or-later
// Words the list does not hold but which are spelled right because their
// parts are: a listed stem with a known ending (কলামের, ফাইলটির), a number with
// a classifier or a date ending (২টা, ২১শে), and joiners where Bengali writes
// them (a ZWNJ or ZWJ beside a hasanta). The endings are the typing engine's
// suffix table, so the checker accepts what the input method types.
//
// An ending never excuses its stem: the stem must be a listed word exactly,
// and the ending must fit how the stem ends (ের after a consonant, র and য়ের
// after a vowel, য় after া or ো only); and a word one common slip away from a
// far commoner listed word is that word misspelt, not an inflection (মণে).
//
// Compounds, written as one word (লেখচিত্র, মুদ্রণযন্ত্র), are a listed word of
// three characters or more and a listed head learned from the list
// (tools/data/compound_heads.py), perhaps with an ending; a compound reading
// is refused when one common slip away the word is a listed word. Sanskrit
// compounds join their vowels (প্রথম + অংশ: প্রথমাংশ, সূর্য + উদয়: সূর্যোদয়):
// a sandhi head (learned the same way) written with the sign its first vowel
// becomes follows a listed modifier, or one that loses its final া.
//
// Spellings the rules allow both ways are accepted both ways: ং or ঙ্ before
// ক খ গ ঘ (অহংকার, অহঙ্কার), and ৎ written as ত, hasanta and ZWJ, as text from
// before ৎ had its own code did. A foreign word in Latin letters, or a
// Bengali one, takes an ending after an apostrophe or straight after its
// last letter (JPEG'র, URLটি, কী'র), and abbreviations spell English letter
// names (ইউ.আর.এল, এক্সএমএল). The index's borrowed spellings of English
// words are words too, and stems of endings (কার্সারের).
#pragma once

#include "app/spell/spell_index.h"
#include "app/spell/tail_trie.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kolmira {

class WordForms {
public:
    WordForms() = default;
    // `endings` in any normal form; endings with a postposition (written
    // apart from its noun) or one of the known misspelt endings are left out.
    explicit WordForms(const std::vector<std::string>& endings,
                       const std::vector<std::string>& compoundHeads = {},
                       const std::vector<std::string>& sandhiHeads = {});

    bool empty() const { return endings_.empty(); }
    std::size_t endingCount() const { return endings_.size(); }

    // True when the NFC word, though not listed in `index`, is spelled
    // right by its parts; always false without endings.
    bool accepts(std::string_view nfcWord, const SpellIndex& index) const;
    bool accepts(const HashedWord& word, const SpellIndex& index) const;

private:
    bool acceptsJoined(std::string_view nfcWord, const SpellIndex& index) const;
    bool acceptsSpelledEither(std::string_view nfcWord, const SpellIndex& index) const;
    bool acceptsForeignWithEnding(std::string_view nfcWord, const SpellIndex& index) const;
    // An ending, or one whose first vowel sign is written as its vowel (এর
    // for ের) as it is after an apostrophe or a Latin letter.
    bool isDetachedEnding(std::string_view text) const;
    bool acceptsNumber(std::string_view nfcWord) const;
    bool isEnding(std::string_view text) const;
    // `characters`: the word's (or stem's) length in characters.
    bool acceptsParts(std::string_view nfcWord, std::size_t characters,
                      const SpellIndex& index) const;
    bool acceptsInflected(std::string_view nfcWord, std::size_t characters,
                          const SpellIndex& index) const;
    // Whether `stem` (all of `nfcWord` or it without its ending) is a compound.
    bool isCompound(std::string_view stem, std::size_t characters, std::string_view nfcWord,
                    const SpellIndex& index) const;
    bool isPlainCompound(std::string_view stem, std::size_t characters,
                         const SpellIndex& index) const;
    bool isSandhiCompound(std::string_view stem, std::size_t characters,
                          const SpellIndex& index) const;
    bool slipOfAListedWord(std::string_view nfcWord, const SpellIndex& index) const;
    bool slipOfACommonerWord(std::string_view nfcWord, const SpellIndex& index,
                             std::uint32_t stemUses) const;

    static constexpr std::size_t minimumCompoundPart = 3;  // characters

    TailTrie endings_;
    TailTrie heads_;
    // The sandhi heads as written after their modifier (াংশ for অংশ).
    TailTrie sandhiHeads_;
    TailTrie numberEndings_;
};

// The endings of the typing engine's suffix table (a JSON object of Roman
// key to Bengali text). Throws std::runtime_error when the file cannot be
// read or has another shape.
std::vector<std::string> readSuffixTable(const std::string& path);

// The words of a file of one word a line (compound heads, borrowed
// spellings). Throws std::runtime_error when the file cannot be read.
std::vector<std::string> readWordLines(const std::string& path);

// The Bengali words of the English-in-Bengali table ("english<TAB>bengali"
// lines); empty when the file cannot be read.
std::vector<std::string> readLoanwords(const std::string& path);

}  // namespace kolmira
