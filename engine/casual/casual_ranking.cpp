// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/casual/casual_ranking.h"

#include "engine/casual/word_frequency.h"
#include "engine/levenshtein.h"
#include "engine/search/fst.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace zorel {

namespace {

// Weights, in quarter doublings of a word's frequency (the table's levels).
// Tuned on the development sets in bench/quality/.
constexpr int kPerEdit = 10;      // one letter off the plain conversion
constexpr int kPerChatStep = 16;  // one chat spelling or left-out vowel
constexpr int kVouched = 32;      // the English or the autocorrect table says so
constexpr int kNoWord = 1000;      // below every real word
// A spelling the model found likely, though no list holds it.
constexpr int kGuessedNoWord = 40;
// Words that fit worse than this stand after the plain conversion.
constexpr int kConversion = 80;
constexpr int kCommittedOnce = 12;
constexpr int kCommittedOften = 100;  // twice or more: first whenever it is offered

// How many words stand before the emoji, and how many emoji may then
// follow on the first page.
constexpr std::size_t kWordsFirst = 5;
constexpr std::size_t kEmojiOnFirstPage = 2;

bool is_word(std::string_view text) { return builtin_words().contains(text); }

}  // namespace

int casual_score(std::string_view word, std::string_view phonetic, std::uint8_t cost, bool vouched,
                 const LearnedWords* learned, std::optional<int> fit, bool guessed) {
    const int level = WordFrequency::builtin().level(word);
    const int hand_set = kPerEdit * static_cast<int>(std::min<std::size_t>(
                                        levenshtein_distance(word, phonetic), 20)) +
                         kPerChatStep * cost;
    // The learned fit knows careful romanisation, the hand-set costs know
    // chat spellings: measured on the development sets, their mean ranks
    // better than either alone, or than the better of the two.
    int score = (fit ? (*fit + hand_set) / 2 : hand_set) - level;
    if (vouched) score -= kVouched;
    else if (level == 0 && !is_word(word))
        score += guessed ? kGuessedNoWord : kNoWord;
    if (learned != nullptr) {
        const std::uint32_t times = learned->count(word);
        if (times == 1) score -= kCommittedOnce;
        else if (times > 1) score -= kCommittedOften + 4 * static_cast<int>(std::min<std::uint32_t>(times, 25));
    }
    return score;
}

void order_casually(std::vector<Rank>& ranked, std::vector<CasualCandidate> extra, const CasualInput& input) {
    struct Entry {
        Rank rank;
        int score;
        std::uint8_t level = 0;
    };
    const std::size_t wrap = input.preceding.size() + input.trailing.size();
    auto bare = [&](const std::string& text) {
        return std::string_view(text).substr(input.preceding.size(), text.size() - wrap);
    };
    auto wrapped = [&](std::string_view text) {
        std::string full;
        full.reserve(text.size() + wrap);
        full.append(input.preceding).append(text).append(input.trailing);
        return full;
    };

    auto fit_of = [&](std::string_view text) {
        return input.fit != nullptr ? input.fit->cost(text) : std::nullopt;
    };

    std::vector<Entry> words;
    std::vector<Rank> emoji, trailing;
    std::optional<Rank> conversion;
    std::unordered_map<std::string_view, std::size_t> at;
    for (Rank& rank : ranked) {
        switch (rank.kind()) {
            case RankKind::Leading:
            case RankKind::Scored: {
                const std::string_view text = bare(rank.text());
                const int score =
                    casual_score(text, input.phonetic, 0, rank.kind() == RankKind::Leading,
                                 input.learned, fit_of(text));
                words.push_back({std::move(rank), score});
                break;
            }
            case RankKind::Emoji:
                emoji.push_back(std::move(rank));
                break;
            case RankKind::Trailing:
                if (rank.text() == input.conversion && !conversion) conversion = std::move(rank);
                else trailing.push_back(std::move(rank));
                break;
        }
    }
    // A conversion the frequency table knows is a word like the others.
    if (conversion && WordFrequency::builtin().level(bare(conversion->text())) > 0) {
        const int score = casual_score(bare(conversion->text()), input.phonetic, 0, false,
                                       input.learned, fit_of(bare(conversion->text())));
        words.push_back({Rank::scored(std::move(conversion->text()), 0), score});
        conversion.reset();
    }
    words.reserve(words.size() + extra.size());
    for (std::size_t i = 0; i < words.size(); ++i) at.emplace(words[i].rank.text(), i);

    for (CasualCandidate& candidate : extra) {
        const int score =
            casual_score(candidate.text, input.phonetic, candidate.cost, candidate.vouched,
                         input.learned, fit_of(candidate.text), candidate.guessed);
        std::string full = wrapped(candidate.text);
        if (auto found = at.find(full); found != at.end()) {
            int& kept = words[found->second].score;
            kept = std::min(kept, score);
            continue;
        }
        if (conversion && full == conversion->text()) conversion.reset();
        words.push_back({Rank::scored(std::move(full), 0), score});
        // The view stays valid: `words` has room reserved for every extra.
        at.emplace(words.back().rank.text(), words.size() - 1);
    }
    // Equal scores: the more common word first.
    for (Entry& entry : words) entry.level = WordFrequency::builtin().level(bare(entry.rank.text()));
    std::stable_sort(words.begin(), words.end(), [](const Entry& a, const Entry& b) {
        return a.score != b.score ? a.score < b.score : a.level > b.level;
    });

    ranked.clear();
    auto take_words = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < std::min(to, words.size()); ++i) {
            const int shown = std::clamp(words[i].score + 128, 0, 255);
            ranked.emplace_back(words[i].rank.kind(), static_cast<std::uint8_t>(shown),
                                std::move(words[i].rank.text()));
        }
    };
    auto take_emoji = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < std::min(to, emoji.size()); ++i) ranked.push_back(std::move(emoji[i]));
    };
    // The plain conversion (no word) stands before the words that fit
    // worse than it, and on the first page in any case.
    std::size_t before_conversion = 0;
    while (before_conversion < std::min(words.size(), kWordsFirst) && words[before_conversion].score <= kConversion)
        ++before_conversion;
    if (!conversion) before_conversion = kWordsFirst;
    take_words(0, before_conversion);
    if (conversion) ranked.push_back(std::move(*conversion));
    take_words(before_conversion, kWordsFirst);
    take_emoji(0, kEmojiOnFirstPage);
    take_words(kWordsFirst, words.size());
    take_emoji(kEmojiOnFirstPage, emoji.size());
    for (Rank& rank : trailing) ranked.push_back(std::move(rank));
}

}  // namespace zorel
