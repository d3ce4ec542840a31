// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/phonetic/candidate_builder.h"

#include "engine/base/utf8.h"
#include "engine/casual/casual_search.h"
#include "engine/casual/chat_words.h"
#include "engine/casual/word_frequency.h"
#include "engine/model/spelling_fit.h"
#include "engine/search/fst.h"
#include "engine/text/bengali.h"
#include "engine/text/punctuation.h"

#include <algorithm>

namespace zorel {

namespace {

// Byte offsets of the character boundaries of `text`, both ends included.
std::vector<std::size_t> boundaries(std::string_view text) {
    std::vector<std::size_t> cuts{0};
    for (std::size_t i = 0; i < text.size();) {
        utf8::decode_next(text, i);
        cuts.push_back(i);
    }
    return cuts;
}

// Casual candidates are kept for this many Roman words at most.
constexpr std::size_t kCasualCacheSize = 512;
// Longer Roman words are no words: they keep the scheme's list.
constexpr std::size_t kCasualLongest = 30;
// The spelling model reads words up to this long; longer ones keep the
// casual ranking without it.
constexpr std::size_t kModelLongest = 24;
// Listed beginnings joined with each known suffix the word ends in.
constexpr std::size_t kStemsPerSuffix = 2;

}  // namespace

std::string suffix_join(std::string_view text, std::string_view suffix) {
    std::string joined;
    joined.reserve(text.size() + suffix.size() + 3);
    if (text.empty()) {
        joined.append(suffix);
        return joined;
    }
    const char32_t last = utf8::last_char(text);
    const char32_t first = utf8::first_char(suffix);
    if (is_vowel(last) && is_kar(first)) {
        joined.append(text);
        utf8::append(joined, U'\u09DF');
    } else if (last == U'\u0982' || last == U'\u09CE') {
        joined.append(text.substr(0, utf8::last_char_start(text)));
        utf8::append(joined, last == U'\u0982' ? U'\u0999' : U'\u09A4');
    } else {
        joined.append(text);
    }
    joined.append(suffix);
    return joined;
}

CandidateBuilder::CandidateBuilder(StringMap user_autocorrect)
    : user_autocorrect_(std::move(user_autocorrect)), parser_(Parser::phonetic()) {
    ranked_.reserve(10);
    pbuffer_.reserve(60);
    cache_.reserve(28);
}

CandidateBuilder::CandidateBuilder(StringMap user_autocorrect, const BlockTable& dictionary)
    : CandidateBuilder(std::move(user_autocorrect)) {
    dictionary_ = WordSearch(dictionary);
}

std::vector<Rank> CandidateBuilder::base_list(std::string_view word, const std::string& phonetic,
                                              const Data& data) {
    if (auto it = cache_.find(word); it != cache_.end()) return it->second;

    std::vector<Rank> list;
    std::optional<std::string_view> corrected;
    if (auto user = user_autocorrect_.find(word); user != user_autocorrect_.end()) {
        corrected = user->second;
    } else {
        corrected = data.search_corrected(word);
    }
    if (corrected) {
        // A correction that converts to nothing would be an empty candidate
        // that commits nothing and hides the word typed; leave it out.
        std::string converted = parser_.convert(*corrected);
        if (!converted.empty()) list.push_back(Rank::leading(std::move(converted)));
    }
    if (word.size() > MAX_SEARCHED_WORD) return list;
    std::vector<std::string> words = dictionary_.suggest(word);
    std::sort(words.begin(), words.end());  // byte order of the UTF-8 text
    for (auto& w : words) list.push_back(Rank::new_suggestion(std::move(w), phonetic));
    make_room(word);
    cache_.emplace(std::string(word), list);
    return list;
}

void CandidateBuilder::make_room(std::string_view word) {
    if (cache_.size() < MAX_CACHED_WORDS) return;
    // Words of MAX_SEARCHED_WORD bytes at most have fewer beginnings than
    // the bound, so this always frees room, and rarely: its cost is spread
    // over the entries added since.
    std::erase_if(cache_, [word](const auto& entry) { return !word.starts_with(entry.first); });
}

std::string CandidateBuilder::earlier_choice(std::string_view word, const Data& data,
                                             StringMap& selections) const {
    if (auto it = selections.find(word); it != selections.end()) return it->second;
    const std::vector<std::size_t> cuts = boundaries(word);
    const std::size_t length = cuts.size() - 1;
    if (length < 2) return {};
    // Shortest suffix first: a remembered word followed by a known suffix.
    for (std::size_t k = 1; k < length && word.size() - cuts[length - k] <= data.longest_suffix();
         ++k) {
        const std::size_t cut = cuts[length - k];
        auto suffix = data.find_suffix(word.substr(cut));
        if (!suffix) continue;
        auto root = selections.find(word.substr(0, cut));
        if (root == selections.end()) continue;
        std::string chosen = suffix_join(root->second, *suffix);
        selections.insert_or_assign(std::string(word), chosen);
        return chosen;
    }
    return {};
}

const std::vector<CasualCandidate>& CandidateBuilder::casual_extra(const std::string& lowered,
                                                                   const Data& data) {
    if (auto it = casual_cache_.find(lowered); it != casual_cache_.end()) return it->second;
    if (casual_cache_.size() >= kCasualCacheSize) casual_cache_.clear();

    std::vector<CasualCandidate> extra;
    std::optional<std::string_view> corrected;
    if (auto user = user_autocorrect_.find(lowered); user != user_autocorrect_.end())
        corrected = user->second;
    else
        corrected = data.search_corrected(lowered);
    if (corrected) {
        std::string converted = parser_.convert(*corrected);
        if (!converted.empty()) extra.push_back({std::move(converted), 0, true});
    }
    if (auto bengali = EnglishWords::builtin().find(lowered))
        extra.push_back({std::string(*bengali), 0, true});
    else if (auto inflected = inflected_english(lowered))
        extra.push_back({std::move(*inflected), 0, true});
    if (auto chat = chat_word(lowered)) extra.push_back({std::string(*chat), 0, true});
    const std::uint8_t max_cost = lowered.size() <= 2 ? 1 : 3;
    for (CasualMatch& match : CasualSearch::builtin().search(lowered, max_cost))
        extra.push_back({std::move(match.text), match.cost, false});
    return casual_cache_.emplace(lowered, std::move(extra)).first->second;
}

SpellingDecoder* CandidateBuilder::spelling_decoder(const Config& config) {
    if (!config.get_spelling_model() || config.get_spelling_model_file().empty()) return nullptr;
    if (!decoder_ || model_file_ != config.get_spelling_model_file()) {
        decoder_.reset();
        model_file_ = config.get_spelling_model_file();
        if (auto model = SpellingModel::open_shared(model_file_))
            decoder_.emplace(std::move(model));
    }
    return decoder_ ? &*decoder_ : nullptr;
}

void CandidateBuilder::add_guesses(const std::string& lowered, const Data& data,
                                   SpellingDecoder& decoder,
                                   std::vector<CasualCandidate>& extra) const {
    for (const SpellingGuess& guess : decoder.guesses(lowered))
        extra.push_back({guess.text, 0, false, true});
    // A listed beginning and a known suffix: the beginning's readings come
    // from the beams the word's own search already made.
    for (std::size_t cut = 2; cut + 1 < lowered.size(); ++cut) {
        if (lowered.size() - cut > data.longest_suffix()) continue;
        const auto suffix = data.find_suffix(std::string_view(lowered).substr(cut));
        if (!suffix) continue;
        std::size_t joined = 0;
        for (const SpellingGuess& stem : decoder.guesses_of_beginning(cut)) {
            if (!builtin_words().contains(stem.text)) continue;
            extra.push_back({suffix_join(stem.text, *suffix), 0, false, true});
            if (++joined == kStemsPerSuffix) break;
        }
    }
}

void CandidateBuilder::order_casually(std::string_view word, const std::string& preceding,
                                      const std::string& trailing, const Data& data,
                                      const LearnedWords* learned, const PrecedingWords* context,
                                      SpellingDecoder* decoder) {
    std::string lowered(word);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string plain = parser_.convert(lowered);
    const std::string phonetic = fit_reference(lowered, plain);
    const std::string shorter = reference_without_last(
        lowered, plain, parser_.convert(std::string_view(lowered).substr(0, lowered.size() - 1)));
    const std::string conversion = preceding + pbuffer_ + trailing;
    CasualInput input{preceding,  trailing, lowered, phonetic, shorter,
                      conversion, joined_,  learned, context};
    // The model learned careful romanisation: a word typed with no vowel
    // letter at all is a chat shortening (kmn for কেমন, tmr for তোমার) it
    // never saw, which the hand-set chat steps know.
    const bool shortening = lowered.find_first_of("aeiou") == std::string::npos;
    if (decoder == nullptr || lowered.size() > kModelLongest || shortening) {
        zorel::order_casually(ranked_, casual_extra(lowered, data), input);
        return;
    }
    std::vector<CasualCandidate> extra = casual_extra(lowered, data);
    add_guesses(lowered, data, *decoder, extra);
    SpellingFit fit(*decoder, lowered, decoder->guesses(lowered));
    input.fit = &fit;
    zorel::order_casually(ranked_, std::move(extra), input);
}

CandidateBuilder::Result CandidateBuilder::suggest(std::string_view input, const Data& data,
                                                   StringMap& selections, const Config& config,
                                                   const LearnedWords* learned,
                                                   const PrecedingWords* context) {
    SplittedString split = SplittedString::split(input, false);
    split.map([this](std::string_view part) { return parser_.convert(part); });
    if (config.get_smart_quote()) split = smart_quoter(std::move(split));
    const std::string_view word = split.word();
    const std::string preceding(split.preceding());
    const std::string trailing(split.trailing());

    ranked_.clear();
    pbuffer_.clear();
    joined_.clear();
    if (!word.empty()) {
        parser_.convert_into(word, pbuffer_);
        const std::string phonetic = pbuffer_;
        std::vector<Rank> working = base_list(word, phonetic, data);

        const std::vector<std::size_t> cuts = boundaries(word);
        if (cuts.size() - 1 >= 3) {
            // Longest suffix first. Only cuts that leave a known suffix's
            // length and a root short enough to be cached can match.
            std::size_t p = 1;
            while (p + 1 < cuts.size() && word.size() - cuts[p] > data.longest_suffix()) ++p;
            for (; p + 1 < cuts.size() && cuts[p] <= MAX_SEARCHED_WORD; ++p) {
                auto suffix = data.find_suffix(word.substr(cuts[p]));
                if (!suffix) continue;
                auto root = cache_.find(word.substr(0, cuts[p]));
                if (root == cache_.end()) continue;
                for (const Rank& candidate : root->second) {
                    working.emplace_back(candidate.kind(), candidate.score(),
                                         suffix_join(candidate.text(), *suffix));
                    joined_.push_back(working.back().text());
                }
            }
        }
        for (Rank& candidate : working) push_checked(ranked_, std::move(candidate));
        push_checked(ranked_, Rank::trailing(phonetic, 2));
    }

    // The emoticon's own two candidates already stand for the whole input,
    // punctuation included, so they are not wrapped in it again.
    std::size_t emoticon_at = ranked_.size();
    bool emoticon = false;
    if (!config.get_ansi_encoding()) {
        if (auto emoji = data.get_emoji_by_emoticon(input)) {
            ranked_.push_back(Rank::emoji(std::string(*emoji), 1));
            ranked_.push_back(Rank::trailing(std::string(input), 1));
            emoticon = true;
        } else {
            if (auto by_name = data.get_emoji_by_name(word))
                for (auto e : *by_name) ranked_.push_back(Rank::emoji(std::string(e), 1));
            std::vector<Rank> by_word;
            for (const Rank& candidate : ranked_)
                if (auto found = data.get_emoji_by_bengali(candidate.text()))
                    for (auto e : *found) by_word.push_back(Rank::emoji(std::string(e), 1));
            for (Rank& e : by_word) push_checked(ranked_, std::move(e));
        }
    }

    if (!preceding.empty() || !trailing.empty()) {
        for (std::size_t i = 0; i < ranked_.size(); ++i) {
            if (emoticon && i >= emoticon_at && i < emoticon_at + 2) continue;
            std::string& text = ranked_[i].text();
            text.insert(0, preceding);
            text.append(trailing);
        }
    }
    push_checked(ranked_, Rank::trailing(preceding + pbuffer_ + trailing, 2));

    if (config.get_suggestion_include_english() && !emoticon && !config.get_ansi_encoding() &&
        input != preceding) {
        ranked_.push_back(Rank::trailing(std::string(input), 3));
    }

    sort_ranks(ranked_);
    // Digits, backticks and other signs in the word are typed on purpose,
    // and no word is as long as kCasualLongest: the scheme's list stands.
    const bool casual =
        config.get_casual_typing() && !emoticon && !word.empty() && word.size() <= kCasualLongest &&
        std::all_of(word.begin(), word.end(),
                    [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
    if (casual)
        order_casually(word, preceding, trailing, data, learned, context, spelling_decoder(config));

    // Without an earlier choice the first candidate is highlighted (the bare
    // punctuation of an emoticon must not pass for one).
    const std::string earlier = earlier_choice(word, data, selections);
    std::size_t index = 0;
    bool remembered = false;
    for (std::size_t i = 0; !earlier.empty() && i < ranked_.size(); ++i) {
        if (ranked_[i].text() == preceding + earlier + trailing) {
            index = i;
            remembered = true;
            break;
        }
    }
    if (casual && index > 0) {
        // The remembered choice stands first.
        std::rotate(ranked_.begin(), ranked_.begin() + static_cast<std::ptrdiff_t>(index),
                    ranked_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
        index = 0;
    }
    return {ranked_, index, remembered};
}

std::string CandidateBuilder::suggest_only_phonetic(std::string_view input) {
    const SplittedString split = SplittedString::split(input, false);
    parser_.convert_into(split.word(), pbuffer_);
    return parser_.convert(split.preceding()) + pbuffer_ + parser_.convert(split.trailing());
}

}  // namespace zorel
