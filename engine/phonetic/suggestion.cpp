/*
 * Turns the Roman text being typed into a sorted list of Bengali candidates and points at the one
 * the user took before. suggest() splits off the punctuation, takes corrections and dictionary
 * words from base_list(), joins known suffixes onto lists cached for shorter words, adds emoji,
 * puts the punctuation back and sorts. The cache links successive calls: a word can be extended by
 * a suffix only while the list of its root is still cached, so input is expected to grow key by
 * key. earlier_choice() works on the caller's selections instead and may add to them.
 */
#include "engine/phonetic/suggestion.h"

#include "engine/utf8.h"
#include "engine/utility.h"

#include <algorithm>

namespace zorel {

namespace {

// Byte offsets of the character boundaries of `text`, both ends included.
std::vector<std::size_t> boundaries(std::string_view text) {
    // Holds one entry more than there are characters: "kotha" gives 0 to 5, and empty text gives
    // just 0.
    std::vector<std::size_t> cuts{0};
    for (std::size_t i = 0; i < text.size();) {
        // decode_next moves i past one character, which is what ends the loop.
        utf8::decode_next(text, i);
        cuts.push_back(i);
    }
    return cuts;
}

}  // namespace

std::string suffix_join(std::string_view text, std::string_view suffix) {
    std::string joined;
    // The spare 3 bytes are the UTF-8 length of U+09DF, the one character that can be added; the
    // replacements below swap 3 bytes for 3.
    joined.reserve(text.size() + suffix.size() + 3);
    // With no text there is no last character to choose a junction by.
    if (text.empty()) {
        joined.append(suffix);
        return joined;
    }
    const char32_t last = utf8::last_char(text);
    const char32_t first = utf8::first_char(suffix);
    // A kar needs a consonant to sit on, so U+09DF goes between: আমি + ের gives আমিয়ের.
    if (is_vowel(last) && is_kar(first)) {
        joined.append(text);
        utf8::append(joined, U'\u09DF');
    } else if (last == U'\u0982' || last == U'\u09CE') {
        // The last character is replaced, not followed: রং + ের becomes রঙের.
        joined.append(text.substr(0, utf8::last_char_start(text)));
        utf8::append(joined, last == U'\u0982' ? U'\u0999' : U'\u09A4');
    } else {
        joined.append(text);
    }
    joined.append(suffix);
    return joined;
}

PhoneticSuggestion::PhoneticSuggestion(StringMap user_autocorrect)
    : user_autocorrect_(std::move(user_autocorrect)), parser_(Parser::phonetic()) {
    // Starting capacities, not limits.
    ranked_.reserve(10);
    pbuffer_.reserve(60);
    cache_.reserve(28);
}

PhoneticSuggestion::PhoneticSuggestion(StringMap user_autocorrect, const BlockTable& dictionary)
    : PhoneticSuggestion(std::move(user_autocorrect)) {
    // Assigned in the body because a delegating constructor can take no further member
    // initialisers.
    dictionary_ = Suggest(dictionary);
}

// Returns a copy of the list, so the caller can extend it without changing the cache. `phonetic`
// must be the conversion of `word`, since the cache key is the word alone.
std::vector<Rank> PhoneticSuggestion::base_list(std::string_view word, const std::string& phonetic,
                                                const Data& data) {
    if (auto it = cache_.find(word); it != cache_.end()) return it->second;

    std::vector<Rank> list;
    std::optional<std::string_view> corrected;
    // A user entry shuts out the built-in one even when it converts to nothing.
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
    // Long words skip the search and are not cached either; make_room() relies on that limit on
    // key length.
    if (word.size() > MAX_SEARCHED_WORD) return list;
    std::vector<std::string> words = dictionary_.suggest(word);
    std::sort(words.begin(), words.end());  // byte order of the UTF-8 text
    for (auto& w : words) list.push_back(Rank::new_suggestion(std::move(w), phonetic));
    // Runs before the insertion, so the cache ends up with MAX_CACHED_WORDS entries at most.
    make_room(word);
    cache_.emplace(std::string(word), list);
    return list;
}

void PhoneticSuggestion::make_room(std::string_view word) {
    if (cache_.size() < MAX_CACHED_WORDS) return;
    // Words of MAX_SEARCHED_WORD bytes at most have fewer beginnings than
    // the bound, so this always frees room, and rarely: its cost is spread
    // over the entries added since.
    std::erase_if(cache_, [word](const auto& entry) { return !word.starts_with(entry.first); });
}

// Returns the remembered Bengali word, or an empty string. An exact entry wins; otherwise one is
// derived from a shorter remembered word.
std::string PhoneticSuggestion::earlier_choice(std::string_view word, const Data& data,
                                               StringMap& selections) const {
    if (auto it = selections.find(word); it != selections.end()) return it->second;
    const std::vector<std::size_t> cuts = boundaries(word);
    const std::size_t length = cuts.size() - 1;
    if (length < 2) return {};
    // Shortest suffix first: a remembered word followed by a known suffix.
    for (std::size_t k = 1; k < length && word.size() - cuts[length - k] <= data.longest_suffix(); ++k) {
        const std::size_t cut = cuts[length - k];
        auto suffix = data.find_suffix(word.substr(cut));
        if (!suffix) continue;
        auto root = selections.find(word.substr(0, cut));
        if (root == selections.end()) continue;
        std::string chosen = suffix_join(root->second, *suffix);
        // Stored so that the next lookup of this word is an exact hit. This changes the caller's
        // map although the method is const.
        selections.insert_or_assign(std::string(word), chosen);
        return chosen;
    }
    return {};
}

PhoneticSuggestion::Result PhoneticSuggestion::suggest(std::string_view input, const Data& data,
                                                       StringMap& selections,
                                                       const Config& config) {
    SplittedString split = SplittedString::split(input, false);
    split.map([this](std::string_view part) { return parser_.convert(part); });
    // Done before the punctuation is copied out, so the candidates and the remembered choice are
    // wrapped in the same quotes.
    if (config.get_smart_quote()) split = smart_quoter(std::move(split));
    const std::string_view word = split.word();
    const std::string preceding(split.preceding());
    const std::string trailing(split.trailing());

    ranked_.clear();
    // An empty word skips the conversion below, yet pbuffer_ is read later; left uncleared, the
    // previous word would appear in the new list.
    pbuffer_.clear();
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
            // With a longest suffix of 4 bytes, "kothagulo" (9 bytes) starts at p = 5, which
            // leaves "gulo" and the root "kotha".
            for (; p + 1 < cuts.size() && cuts[p] <= MAX_SEARCHED_WORD; ++p) {
                auto suffix = data.find_suffix(word.substr(cuts[p]));
                if (!suffix) continue;
                auto root = cache_.find(word.substr(0, cuts[p]));
                if (root == cache_.end()) continue;
                // Joined forms keep the kind and score their root candidate had.
                for (const Rank& candidate : root->second)
                    working.emplace_back(candidate.kind(), candidate.score(),
                                         suffix_join(candidate.text(), *suffix));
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
            // Collected apart because growing ranked_ inside the loop could invalidate its
            // iterators.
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
    // Comes after the wrapping, so for a word it is checked against the conversion already added;
    // for punctuation alone this is where the conversion enters.
    push_checked(ranked_, Rank::trailing(preceding + pbuffer_ + trailing, 2));

    if (config.get_suggestion_include_english() && !emoticon && !config.get_ansi_encoding() &&
        input != preceding) {
        ranked_.push_back(Rank::trailing(std::string(input), 3));
    }

    sort_ranks(ranked_);

    // Wrapped like the candidates so that whole texts can be compared: a stored অমি matches "অমি,"
    // for the input "ami,". The search follows the sort because the index refers to the final
    // order.
    const std::string chosen = preceding + earlier_choice(word, data, selections) + trailing;
    std::size_t index = 0;
    for (std::size_t i = 0; i < ranked_.size(); ++i) {
        if (ranked_[i].text() == chosen) {
            index = i;
            break;
        }
    }
    return {ranked_, index};
}

std::string PhoneticSuggestion::suggest_only_phonetic(std::string_view input) {
    const SplittedString split = SplittedString::split(input, false);
    // Overwrites pbuffer_ but leaves ranked_ and the cache alone, so ranked() still shows the list
    // of the last suggest().
    parser_.convert_into(split.word(), pbuffer_);
    return parser_.convert(split.preceding()) + pbuffer_ + parser_.convert(split.trailing());
}

}  // namespace zorel
