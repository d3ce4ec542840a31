// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/casual/casual_ranking.h"

#include "engine/base/levenshtein.h"
#include "engine/base/string_map.h"
#include "engine/base/utf8.h"
#include "engine/casual/chat_words.h"
#include "engine/casual/word_frequency.h"
#include "engine/casual/word_pairs.h"
#include "engine/search/fst.h"
#include "engine/text/bengali.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

namespace zorel {

namespace {

// Weights, in quarter doublings of a word's frequency (the table's levels).
// Tuned on the development sets in bench/quality/.
constexpr int kPerEdit = 10;      // one letter off the plain conversion
constexpr int kPerChatStep = 16;  // one chat spelling or left-out vowel
constexpr int kVouched = 32;      // the English or the autocorrect table says so
constexpr int kNoWord = 1000;     // below every real word
// A spelling the model found likely, though no list holds it.
constexpr int kGuessedNoWord = 40;
// A listed word with a known suffix joined that no table lists as a whole:
// likely a real inflection, a little less sure than a listed word.
constexpr int kJoined = 20;
// Leaving out a final "o" the user typed, beyond the one edit the fit
// counts. How often a romanisation ends in "o" when the word does not (and
// when it does) was counted in the Dakshina training lexicon
// (bench/quality/final_o_odds.py): after a vowel 0.5 % against 94 %, a
// weight of 4 × log2 of the odds = 30; after a consonant 11.6 % against
// 88 % (the inherent vowel pronounced: choto, ছোট), 12.
constexpr int kDroppedAfterVowel = 30 - kPerEdit;
constexpr int kDroppedAfterConsonant = 12 - kPerEdit;
// Words that fit worse than this stand after the plain conversion.
constexpr int kConversion = 80;
// What this user commits counts like frequency: its log, weighted; a
// stronger weight made the in-order replay of the chat set worse (a word
// committed often crowded out better fits).
constexpr double kPerCommit = 6;
// A pair this user committed once, and twice or more.
constexpr int kPairOnce = 12;
constexpr int kPairOften = 24;

// How many words stand before the emoji, and how many emoji may then
// follow on the first page.
constexpr std::size_t kWordsFirst = 5;
constexpr std::size_t kEmojiOnFirstPage = 2;
constexpr std::size_t kPage = 9;  // candidates on a page
// Words fitted by the spelling model: a page and one more.
constexpr std::size_t kFitted = kPage + 1;

bool is_word(std::string_view text) { return builtin_words().contains(text); }

bool is_vowel_letter(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

}  // namespace

namespace {

// A final "o" of its own ("oo" is one letter group, ু or উ).
bool ends_in_single_o(std::string_view typed) {
    return typed.size() >= 2 && typed.back() == 'o' && typed[typed.size() - 2] != 'o';
}

bool ends_in_o_sound(std::string_view word) {
    return word.ends_with("ো") || word.ends_with("ও") || word.ends_with("ৌ");
}

}  // namespace

std::string fit_reference(std::string_view typed, std::string phonetic) {
    if (ends_in_single_o(typed) && !is_vowel_letter(typed[typed.size() - 2]) && !phonetic.empty() &&
        !ends_in_o_sound(phonetic))
        phonetic += "ো";
    return phonetic;
}

std::string reference_without_last(std::string_view typed, std::string_view plain,
                                   std::string shorter_plain) {
    if (typed.size() < 2 || !plain.starts_with(shorter_plain)) return {};
    const char last = typed.back(), before = typed[typed.size() - 2];
    // A final "a" after a consonant is the inherent vowel in half the
    // romanisations of the Dakshina training lexicon (8,957 against 9,243);
    // a final "ey" of a longer word is ে in 2,929 of its 3,029 (amudey:
    // আমুদে) and never য়. In a word of three letters the counts are few and
    // chat writes the verbs so (dey: দেয়).
    if (last == before || ((last == 'o' || last == 'a') && !is_vowel_letter(before)) ||
        (last == 'y' && before == 'e' && typed.size() > 3))
        return {};
    return fit_reference(typed.substr(0, typed.size() - 1), std::move(shorter_plain));
}

int dropped_final_o(std::string_view typed, std::string_view word) {
    if (!ends_in_single_o(typed) || ends_in_o_sound(word)) return 0;
    return is_vowel_letter(typed[typed.size() - 2]) ? kDroppedAfterVowel : kDroppedAfterConsonant;
}

PrecedingWords::PrecedingWords(std::string_view last, std::string_view before,
                               const LearnedWords* pairs)
    : last(last),
      before(before),
      pairs(pairs),
      last_head(WordPairs::builtin().head(last)),
      before_head(WordPairs::builtin().head(before)) {}

int context_bonus(std::string_view word, const PrecedingWords& context) {
    if (context.last.empty()) return 0;
    const WordPairs& pairs = WordPairs::builtin();
    int bonus = pairs.affinity(context.last_head, word);
    // A word the text never had before another: the one before it, weaker.
    if (bonus == 0 && context.before_head.heads_any())
        bonus = pairs.affinity(context.before_head, word) / 2;
    if (context.pairs != nullptr) {
        thread_local std::string key;
        key.assign(context.last).append(" ").append(word);
        const std::uint32_t times = context.pairs->count(key);
        if (times == 1)
            bonus += kPairOnce;
        else if (times > 1)
            bonus += kPairOften;
    }
    return bonus;
}

namespace {

// What a word's score owes to the word alone, whichever way it was reached:
// worked out once per ranking, as a word is scored again for every source
// and once more when it is fitted.
struct WordStanding {
    int level = 0;             // frequency level
    bool word = false;         // counted or in the word list
    std::size_t distance = 0;  // edits from the plain conversion
    int bonus = 0;             // context and the user's commits
};

WordStanding standing_of(std::string_view word, const CasualInput& input) {
    WordStanding standing;
    standing.level = WordFrequency::builtin().level(word);
    standing.word = standing.level > 0 || is_word(word);
    standing.distance = levenshtein_distance(word, input.phonetic);
    if (input.context != nullptr) standing.bonus += context_bonus(word, *input.context);
    if (const LearnedWords* learned = input.learned; learned != nullptr) {
        const std::uint32_t times = learned->count(word);
        if (times > 0)
            standing.bonus +=
                static_cast<int>(std::lround(kPerCommit * std::log2(1.0 + std::min(times, 1000u))));
    }
    return standing;
}

int score_of(std::string_view word, const WordStanding& standing, const CasualInput& input,
             const CandidateTraits& traits) {
    const int hand_set = kPerEdit * static_cast<int>(std::min<std::size_t>(standing.distance, 20)) +
                         kPerChatStep * traits.cost;
    // The learned fit knows careful romanisation, the hand-set costs know
    // chat spellings: on the development sets (chat, Dakshina dev every 4th
    // line, rare words) a third of the fit and two thirds of the hand-set
    // costs ranked best of the shares tried (1:3, 1:2, 1:1; with 1:1 chat
    // fell below casual typing without the model), once words typed with
    // no vowel were left to the hand-set costs.
    // A word a table gives for exactly these letters (an English word in
    // Bengali script, an autocorrection) follows habits the model, learned
    // from careful romanisation, does not know: the hand-set costs alone.
    const bool fitted = traits.fit && !traits.vouched;
    int score = (fitted ? (*traits.fit + 2 * hand_set) / 3 : hand_set) +
                dropped_final_o(input.typed, word) - standing.level - standing.bonus;
    if (traits.vouched)
        score -= kVouched;
    else if (!standing.word)
        score += traits.joined ? kJoined : traits.guessed ? kGuessedNoWord : kNoWord;
    return score;
}

}  // namespace

int casual_score(std::string_view word, const CasualInput& input, const CandidateTraits& traits) {
    return score_of(word, standing_of(word, input), input, traits);
}

namespace {

// A word that reads the typed letters without the last one better than
// with it (amio: আমি; kothay: কথা; tor: তো).
bool drops_last_letter(std::string_view word, const CasualInput& input) {
    return levenshtein_distance(word, input.shorter) < levenshtein_distance(word, input.phonetic);
}

// A word the plain conversion gives with a typed vowel or consonant left out
// (dekhaben: দেখবেন of দেখাবেন; aniyechhilam: নিয়েছিলাম of আনিয়েছিলাম;
// kmn: মন of ক্মন).
bool drops_typed_letter(std::string_view word, std::string_view plain) {
    if (word.size() >= plain.size() || plain.starts_with(word)) return false;
    std::size_t at = 0;
    bool letter = false;
    for (std::size_t from = 0; from < plain.size();) {
        const std::size_t start = from;
        const char32_t c = utf8::decode_next(plain, from);
        if (at < word.size() && word.substr(at).starts_with(plain.substr(start, from - start)))
            at += from - start;
        else
            letter = letter || is_vowel(c) || is_pure_consonant(c);
    }
    return at == word.size() && letter;
}

// No word that drops a typed letter stands before a listed word that keeps
// it and is no further from the typed letters: frequency, or the spelling
// model's liking for a shorter reading, must not buy the dropped letter. A
// word a table gives for exactly these letters (nah: না) drops nothing.
// Only the first page is looked at.
template <typename Entry, typename Bare, typename Distance>
void keep_typed_letters(std::vector<Entry>& words, const CasualInput& input, const Bare& bare,
                        const Distance& distance) {
    const std::size_t wrap = input.preceding.size() + input.trailing.size();
    const std::string_view plain =
        input.conversion.substr(input.preceding.size(), input.conversion.size() - wrap);
    auto drops = [&](std::string_view word) {
        return (!input.shorter.empty() && drops_last_letter(word, input)) ||
               drops_typed_letter(word, plain);
    };
    for (std::size_t i = 0; i < std::min(words.size(), kPage); ++i) {
        const std::string_view dropper = bare(words[i].rank.text());
        if (words[i].vouched || !drops(dropper)) continue;
        const std::size_t off = distance(dropper);
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            const std::string_view keeper = bare(words[j].rank.text());
            if (!words[j].listed || distance(keeper) > off || drops(keeper)) continue;
            std::rotate(words.begin() + static_cast<std::ptrdiff_t>(i),
                        words.begin() + static_cast<std::ptrdiff_t>(j),
                        words.begin() + static_cast<std::ptrdiff_t>(j) + 1);
            break;
        }
    }
}

}  // namespace

void order_casually(std::vector<Rank>& ranked, std::vector<CasualCandidate> extra,
                    const CasualInput& input) {
    struct Entry {
        Rank rank;
        int score;
        bool listed = false;   // a listed, counted, vouched-for or joined word
        bool vouched = false;  // a table gives it for the typed letters
        std::uint8_t level = 0;
        std::size_t order = 0;  // where it was found: ties keep that order
        // With a fit estimate, `score` is a bound (the best fit assumed)
        // until the fit is asked for: only the words that may reach the
        // first page are fitted, as the fit is the dearest part.
        bool exact = true;
        std::vector<CandidateTraits> sources;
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

    std::unordered_map<std::string, WordStanding, StringHash, std::equal_to<>> standings;
    auto standing = [&](std::string_view text) -> const WordStanding& {
        if (auto found = standings.find(text); found != standings.end()) return found->second;
        return standings.emplace(std::string(text), standing_of(text, input)).first->second;
    };
    auto score_with = [&](std::string_view text, const CandidateTraits& traits) {
        return score_of(text, standing(text), input, traits);
    };

    // The best fit there is: SpellingFit costs are 0 or more.
    const std::optional<int> bound = input.fit != nullptr ? std::optional<int>(0) : std::nullopt;
    // A source's score waits for the fit unless there is none to ask for or
    // a table vouches for the word (its score leaves the fit out).
    auto waits_for_fit = [&](const CandidateTraits& traits) { return bound && !traits.vouched; };

    std::vector<Entry> words;
    // A word's entry from its first source; `listed` adds to the word list's say.
    auto add_word = [&](Rank rank, const CandidateTraits& traits, bool listed) {
        const std::string_view text = bare(rank.text());
        const WordStanding& known = standing(text);
        const int score = score_of(text, known, input, traits);
        words.push_back({std::move(rank),
                         score,
                         listed || known.word,
                         traits.vouched,
                         static_cast<std::uint8_t>(known.level),
                         words.size(),
                         !waits_for_fit(traits),
                         {traits}});
    };
    std::vector<Rank> emoji, trailing;
    std::optional<Rank> conversion;
    std::unordered_map<std::string_view, std::size_t> at;
    for (Rank& rank : ranked) {
        switch (rank.kind()) {
            case RankKind::Leading:
            case RankKind::Scored: {
                const std::string_view text = bare(rank.text());
                const bool joined =
                    std::find(input.joined.begin(), input.joined.end(), text) != input.joined.end();
                const bool leading = rank.kind() == RankKind::Leading;
                add_word(std::move(rank), {0, leading, joined, false, bound}, leading || joined);
                break;
            }
            case RankKind::Emoji: emoji.push_back(std::move(rank)); break;
            case RankKind::Trailing:
                if (rank.text() == input.conversion && !conversion)
                    conversion = std::move(rank);
                else
                    trailing.push_back(std::move(rank));
                break;
        }
    }
    // A conversion the frequency table knows is a word like the others.
    if (conversion && standing(bare(conversion->text())).level > 0) {
        add_word(Rank::scored(std::move(conversion->text()), 0), {0, false, false, false, bound},
                 true);
        conversion.reset();
    }
    words.reserve(words.size() + extra.size());
    for (std::size_t i = 0; i < words.size(); ++i) at.emplace(words[i].rank.text(), i);

    for (CasualCandidate& candidate : extra) {
        const CandidateTraits traits{candidate.cost, candidate.vouched, false, candidate.guessed,
                                     bound};
        std::string full = wrapped(candidate.text);
        if (auto found = at.find(full); found != at.end()) {
            Entry& kept = words[found->second];
            kept.score = std::min(kept.score, score_with(candidate.text, traits));
            kept.listed = kept.listed || candidate.vouched || standing(candidate.text).word;
            kept.vouched = kept.vouched || candidate.vouched;
            kept.exact = kept.exact && !waits_for_fit(traits);
            kept.sources.push_back(traits);
            continue;
        }
        if (conversion && full == conversion->text()) conversion.reset();
        add_word(Rank::scored(std::move(full), 0), traits, candidate.vouched);
        // The view stays valid: `words` has room reserved for every extra.
        at.emplace(words.back().rank.text(), words.size() - 1);
    }
    // Equal scores: the more common word first.
    auto before = [](const Entry& a, const Entry& b) {
        if (a.score != b.score) return a.score < b.score;
        return a.level != b.level ? a.level > b.level : a.order < b.order;
    };
    // The words that come first are taken one by one, each fitted when it
    // would come next; the words after them are ordered by their bounds.
    std::size_t placed = 0;
    while (bound && placed < std::min(words.size(), kFitted)) {
        const auto next = std::min_element(words.begin() + static_cast<std::ptrdiff_t>(placed),
                                           words.end(), before);
        if (!next->exact) {
            const std::string_view text = bare(next->rank.text());
            const std::optional<int> fit = input.fit->cost(text);
            for (std::size_t i = 0; i < next->sources.size(); ++i) {
                CandidateTraits traits = next->sources[i];
                traits.fit = fit;
                const int score = score_with(text, traits);
                next->score = i == 0 ? score : std::min(next->score, score);
            }
            next->exact = true;
            continue;
        }
        std::iter_swap(words.begin() + static_cast<std::ptrdiff_t>(placed), next);
        ++placed;
    }
    std::sort(words.begin() + static_cast<std::ptrdiff_t>(placed), words.end(), before);
    keep_typed_letters(words, input, bare,
                       [&](std::string_view text) { return standing(text).distance; });

    ranked.clear();
    auto take_words = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < std::min(to, words.size()); ++i) {
            const int shown = std::clamp(words[i].score + 128, 0, 255);
            ranked.emplace_back(words[i].rank.kind(), static_cast<std::uint8_t>(shown),
                                std::move(words[i].rank.text()));
        }
    };
    auto take_emoji = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < std::min(to, emoji.size()); ++i)
            ranked.push_back(std::move(emoji[i]));
    };
    // The plain conversion (no word) stands before the words that fit
    // worse than it, and on the first page in any case.
    std::size_t before_conversion = 0;
    while (before_conversion < std::min(words.size(), kWordsFirst) &&
           words[before_conversion].score <= kConversion)
        ++before_conversion;
    if (!conversion) before_conversion = kWordsFirst;
    take_words(0, before_conversion);
    if (conversion) ranked.push_back(std::move(*conversion));
    take_words(before_conversion, kWordsFirst);
    take_emoji(0, kEmojiOnFirstPage);
    take_words(kWordsFirst, words.size());
    take_emoji(kEmojiOnFirstPage, emoji.size());
    for (Rank& rank : trailing) ranked.push_back(std::move(rank));

    // An offensive word leaves the first page unless typed exactly or
    // committed before.
    auto unasked = [&](const Rank& rank) {
        const std::string_view text = bare(rank.text());
        return is_offensive(text) && text != input.phonetic &&
               (input.learned == nullptr || input.learned->count(text) == 0);
    };
    std::size_t page_end = std::min(kPage, ranked.size());
    for (std::size_t i = 0; i < page_end;) {
        if (!unasked(ranked[i])) {
            ++i;
            continue;
        }
        Rank moved = std::move(ranked[i]);
        ranked.erase(ranked.begin() + static_cast<std::ptrdiff_t>(i));
        ranked.insert(ranked.begin() + static_cast<std::ptrdiff_t>(std::min(kPage, ranked.size())),
                      std::move(moved));
        --page_end;
    }
}

}  // namespace zorel
