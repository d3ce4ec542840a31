// SPDX-License-Identifier: GPL-3.0-or-later
// KolmiraSpellServerDelegate: the Bengali spell checker behind every face of
// the service (the Enchant provider, the command line). Built once from a
// word list file, then read-only: any number of threads may ask it at once.
#pragma once

#include "app/base/text_range.h"
#include "app/spell/spell_index.h"
#include "app/spell/word_forms.h"
#include "app/spell/word_frequencies.h"
#include "app/spell/word_list_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kolmira {

// The order of guesses. Likely: the words people most probably meant, by how
// common the slip is and how often the word is used. Plain: edit distance,
// then length difference, then text.
enum class GuessOrder { Likely, Plain };

// Where the checker's words come from: the word list (the source of truth),
// the English-in-Bengali words the input method types and, when there is
// one, the prebuilt index made from both, with the word frequencies used
// when the index cannot be; and the endings a listed stem may take.
struct SpellFiles {
    std::string wordList;
    std::string index;          // empty: build from the word list
    std::string frequencies;    // "word<TAB>count"; empty or missing: none
    std::string loanwords;      // "english<TAB>bengali"; empty or missing: none
    std::string suffixes;       // the suffix table; empty: listed words only
    std::string compoundHeads;  // words that end compounds; empty: no compounds
    std::string sandhiHeads;    // words that end compounds joined by sandhi; empty: none
    std::string borrowedSpellings;  // spellings of English words, one a line; empty: none
};

// The bytes of the files an index is made from (the word list and the
// loanwords), which the index records to tell whether it is stale.
std::uint64_t spellSourceBytes(const SpellFiles& files);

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
    // From a list already read (tests, benchmarks); `forms` empty: listed
    // words only.
    KolmiraSpellServerDelegate(const WordListFile& list, std::string_view displayName,
                               const WordFrequencies& frequencies = {}, WordForms forms = {});

    KolmiraSpellServerDelegate(const KolmiraSpellServerDelegate&) = delete;
    KolmiraSpellServerDelegate& operator=(const KolmiraSpellServerDelegate&) = delete;

    // The first misspelled word of `text` (UTF-16, unpaired surrogates
    // allowed), counting words up to and including it into `wordCount`. In
    // count-only mode every word is counted and nothing is reported.
    TextRange findMisspelledWord(std::u16string_view text, std::size_t& wordCount,
                                 bool countOnly) const;

    // At most eight guesses for a word, best first, with ড় ঢ় য় written as
    // the word writes them (as one character unless it writes them as two).
    std::vector<std::string> suggestGuesses(std::string_view word,
                                            GuessOrder order = GuessOrder::Likely) const;

    // Every word of `text` in order, with its UTF-16 range and whether it is
    // misspelled. Return false from `visit` to stop.
    void forEachWord(std::u16string_view text,
                     const std::function<bool(TextRange range, bool misspelled)>& visit) const;

    // True unless the word holds a Bengali letter and is neither in the list
    // (canonically equivalent spellings are the same word) nor spelled right
    // by its parts (see WordForms).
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
                   const WordFrequencies& frequencies,
                   const std::vector<std::string>& borrowed = {});
    // The endings, read on the first word the list lacks, so that start-up
    // (ready at the first listed word) does not wait for them.
    const WordForms& forms() const;

    std::string loadError_;
    SpellIndex index_;
    std::string suffixTable_;    // read into forms_ once; empty: forms_ is as given
    std::string compoundHeads_;  // read with the suffix table; empty: no compounds
    std::string sandhiHeads_;    // read with the suffix table; empty: no sandhi compounds
    mutable std::once_flag formsRead_;
    mutable WordForms forms_;
};

// Levenshtein distance over character ids that gives up beyond 2: returns
// 0, 1, 2, or 3 for anything farther.
int boundedCharacterDistance(std::span<const CharacterId> a, std::span<const CharacterId> b);

}  // namespace kolmira
