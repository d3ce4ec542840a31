// SPDX-License-Identifier: GPL-3.0-or-later
// KolmiraSpellServerDelegate: the Bengali spell checker behind every face of
// the service (the Enchant provider, the command line). Built once from a
// word list file, then read-only: any number of threads may ask it at once.
#pragma once

#include "app/base/text_range.h"
#include "app/spell/spell_index.h"
#include "app/spell/word_frequencies.h"
#include "app/spell/word_list_file.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kolmira {

// The order of guesses. Likely: the words people most probably meant, by how
// common the slip is and how often the word is used. Plain: edit distance,
// then length difference, then text.
enum class GuessOrder { Likely, Plain };

// Where the checker's words come from: the word list (the source of truth)
// and, when there is one, the prebuilt index made from it, with the word
// frequencies used when the index cannot be.
struct SpellFiles {
    std::string wordList;
    std::string index;        // empty: build from the word list
    std::string frequencies;  // "word<TAB>count"; empty or missing: none
};

class KolmiraSpellServerDelegate {
public:
    static constexpr std::size_t guessLimit = 8;

    // Loads the list at `path`, logging under `displayName`; a file that
    // cannot be used leaves an empty list (and says so in the log).
    explicit KolmiraSpellServerDelegate(const std::string& path,
                                        std::string_view displayName = "data/dictionary.json");
    // Maps the prebuilt index when it is usable and was made from this word
    // list; otherwise logs why not and builds from the list.
    explicit KolmiraSpellServerDelegate(const SpellFiles& files,
                                        std::string_view displayName = "data/dictionary.json");
    // From a list already read (tests, benchmarks).
    KolmiraSpellServerDelegate(const WordListFile& list, std::string_view displayName,
                               const WordFrequencies& frequencies = {});

    KolmiraSpellServerDelegate(const KolmiraSpellServerDelegate&) = delete;
    KolmiraSpellServerDelegate& operator=(const KolmiraSpellServerDelegate&) = delete;

    // The first misspelled word of `text` (UTF-16, unpaired surrogates
    // allowed), counting words up to and including it into `wordCount`. In
    // count-only mode every word is counted and nothing is reported.
    TextRange findMisspelledWord(std::u16string_view text, std::size_t& wordCount,
                                 bool countOnly) const;

    // At most eight guesses for a word, best first.
    std::vector<std::string> suggestGuesses(std::string_view word,
                                            GuessOrder order = GuessOrder::Likely) const;

    // Every word of `text` in order, with its UTF-16 range and whether it is
    // misspelled. Return false from `visit` to stop.
    void forEachWord(std::u16string_view text,
                     const std::function<bool(TextRange range, bool misspelled)>& visit) const;

    // True unless the word holds a Bengali letter and is not in the list
    // (canonically equivalent spellings are the same word).
    bool isCorrect(std::string_view word) const;

    // Guesses within two character edits, ordered by distance, then by how
    // much the length differs from the query's, then by text.
    std::vector<std::string> suggestions(std::string_view word, std::size_t limit) const;
    // Guesses within two character edits in the given order.
    std::vector<std::string> suggestions(std::string_view word, std::size_t limit,
                                         GuessOrder order) const;

    // The word itself, then (from two characters on) the word without each
    // of its characters in turn; repeats kept.
    static std::vector<std::string> deletes1(std::string_view word);

    std::size_t wordCount() const { return index_.wordCount(); }
    // False when the word list could not be used; then every Bengali word is
    // misspelled, and whoever shows results must say so instead.
    bool loaded() const { return loadError_.empty(); }
    // The file and the reason it could not be used ("PATH: reason").
    const std::string& loadError() const { return loadError_; }
    const SpellIndex& index() const { return index_; }

private:
    void buildFrom(const WordListFile& list, std::string_view displayName,
                   const WordFrequencies& frequencies);

    std::string loadError_;
    SpellIndex index_;
};

// Levenshtein distance over character ids that gives up beyond 2: returns
// 0, 1, 2, or 3 for anything farther.
int boundedCharacterDistance(std::span<const CharacterId> a, std::span<const CharacterId> b);

}  // namespace kolmira
