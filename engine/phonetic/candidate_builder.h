// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the ranked Bengali candidates for the Roman text of the word being
// typed, and finds the user's earlier choice among them.
#pragma once

#include "engine/base/string_map.h"
#include "engine/casual/casual_ranking.h"
#include "engine/data/data.h"
#include "engine/method/config.h"
#include "engine/method/suggestion.h"
#include "engine/model/spelling_decoder.h"
#include "engine/parser/parser.h"
#include "engine/search/word_search.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorel {

// Joins a Bengali suffix to a Bengali word: য় between a vowel and a kar,
// ং becomes ঙ and ৎ becomes ত before the suffix. An empty word gives the
// suffix alone.
std::string suffix_join(std::string_view text, std::string_view suffix);

class CandidateBuilder {
public:
    // No word of the list is spelled by a longer Roman word: the longest
    // has 23 characters, and each letter group of the search (at most five
    // Roman letters) spells at least one of them. Longer words get no
    // dictionary search and no cache entry, so a key costs the same however
    // long the word grows.
    static constexpr std::size_t MAX_SEARCHED_WORD = 128;
    // The cache's bound: past it, only the beginnings of the word being
    // typed (what the suffix step needs) are kept. About 1 KB an entry.
    static constexpr std::size_t MAX_CACHED_WORDS = 1024;

    struct Result {
        std::vector<Rank> ranks;             // in final order
        std::size_t previous_selection = 0;  // index of the earlier choice, or 0
        bool remembered = false;             // an earlier choice is at previous_selection
    };

    // `user_autocorrect` is the user's own table (Roman word to Roman
    // replacement), consulted before the built-in one.
    explicit CandidateBuilder(StringMap user_autocorrect = {});
    // The same over a dictionary of one's own (tests, tools).
    CandidateBuilder(StringMap user_autocorrect, const BlockTable& dictionary);

    // Candidates for the whole typed `input` (punctuation included).
    // `selections` maps Roman words to the Bengali words committed for them;
    // derived entries (a remembered word plus a known suffix) may be added.
    // With casual typing on, `learned` (may be null) holds the words this
    // user commits and `context` (may be null) the words before this one.
    Result suggest(std::string_view input, const Data& data, StringMap& selections,
                   const Config& config, const LearnedWords* learned = nullptr,
                   const PrecedingWords* context = nullptr);

    // The plain transliteration of `input`, punctuation converted in place.
    std::string suggest_only_phonetic(std::string_view input);

    // The list the last suggest() returned, in the same order.
    const std::vector<Rank>& ranked() const { return ranked_; }

    const StringMap& user_autocorrect() const { return user_autocorrect_; }
    std::size_t cached_words() const { return cache_.size(); }
    void set_user_autocorrect(StringMap table) { user_autocorrect_ = std::move(table); }

private:
    using Cache = std::unordered_map<std::string, std::vector<Rank>, StringHash, std::equal_to<>>;

    // The list is cached unless the word is too long to be searched.
    std::vector<Rank> base_list(std::string_view word, const std::string& phonetic,
                                const Data& data);
    // Makes room for one more entry, keeping the beginnings of `word`.
    void make_room(std::string_view word);
    // Casual typing: what the wider search, the English table and the
    // lower-cased word add, and the reordered list.
    const std::vector<CasualCandidate>& casual_extra(const std::string& lowered, const Data& data);
    void order_casually(std::string_view word, const std::string& preceding,
                        const std::string& trailing, const Data& data, const LearnedWords* learned,
                        const PrecedingWords* context, SpellingDecoder* decoder);
    // The spelling model's decoder when the configuration asks for one and
    // its file is sound; null otherwise.
    SpellingDecoder* spelling_decoder(const Config& config);
    // What the model adds: its likeliest spellings of the word, and listed
    // beginnings of it joined with a known suffix.
    void add_guesses(const std::string& lowered, const Data& data, SpellingDecoder& decoder,
                     std::vector<CasualCandidate>& extra) const;
    std::string earlier_choice(std::string_view word, const Data& data,
                               StringMap& selections) const;

    std::vector<Rank> ranked_;
    std::string pbuffer_;
    WordSearch dictionary_;
    // Roman word (as typed) to its autocorrect and dictionary candidates.
    // The shorter beginnings of a word typed key by key stay here, so
    // suffixed forms cost table lookups, never a new search. Bounded by
    // MAX_CACHED_WORDS.
    Cache cache_;
    StringMap user_autocorrect_;
    const Parser& parser_;
    // The suffixed forms of the last suggest(), bare.
    std::vector<std::string> joined_;
    // Lower-cased Roman word to its casual candidates; emptied when large.
    std::unordered_map<std::string, std::vector<CasualCandidate>, StringHash, std::equal_to<>>
        casual_cache_;
    std::string model_file_;  // the file decoder_ reads
    std::optional<SpellingDecoder> decoder_;
};

}  // namespace zorel
