// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/interface/text_conversion.h"

#include "engine/data/data.h"
#include "engine/method/config.h"
#include "engine/parser/parser.h"
#include "engine/phonetic/candidate_builder.h"
#include "engine/text/punctuation.h"

#include <algorithm>
#include <memory>

namespace zorel {

// Casual typing's first candidate for each word, with no user directory.
class CasualWords {
public:
    explicit CasualWords(bool smart_quotes) {
        config_.set_phonetic_suggestion(true);
        config_.set_casual_typing(true);
        config_.set_smart_quote(smart_quotes);
    }
    void convert(std::string_view word, std::string& out) {
        if (auto known = converted_.find(word); known != converted_.end()) {
            out.append(known->second);
            return;
        }
        std::string first = first_candidate(word);
        out.append(first);
        if (converted_.size() >= kRememberedWords) converted_.clear();
        converted_.emplace(std::string(word), std::move(first));
    }

private:
    // A text repeats its words: each distinct one is converted once.
    static constexpr std::size_t kRememberedWords = 1 << 16;

    // What typing `word` key by key offers first. Typing finds a suffixed
    // form among the lists of the word's beginnings that a known suffix
    // follows; those beginnings are the only keys whose lists the whole
    // word's list depends on, so only they are typed first. A word too long
    // for any beginning to be searched is thus converted in one step.
    std::string first_candidate(std::string_view typed) {
        const auto split = SplittedString::split(typed, false);
        const std::size_t start = split.preceding().size();
        const std::string_view word = split.word();
        const std::size_t shortest_root =
            word.size() > data_.longest_suffix() ? word.size() - data_.longest_suffix() : 1;
        const std::size_t longest_root =
            std::min(word.size(), CandidateBuilder::MAX_SEARCHED_WORD + 1);
        for (std::size_t root = shortest_root; root < longest_root; ++root) {
            if (is_continuation_byte(word[root]) || !data_.find_suffix(word.substr(root))) continue;
            builder_.suggest(typed.substr(0, start + root), data_, selections_, config_);
        }
        const auto result = builder_.suggest(typed, data_, selections_, config_);
        if (result.ranks.empty()) return {};
        return result.ranks[result.previous_selection].text();
    }
    static bool is_continuation_byte(char c) {
        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    }

    Config config_;
    Data data_;
    StringMap selections_;
    CandidateBuilder builder_;
    StringMap converted_;
};

namespace {

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// One typed word: its leading and trailing punctuation are converted on
// their own, then the word; quotes around it become typographic.
void convert_word(std::string_view word, bool smart_quotes, std::string& out) {
    const Parser& parser = Parser::phonetic();
    auto parts = SplittedString::split(word, false);
    parts.map([&](std::string_view part) { return parser.convert(part); });
    if (smart_quotes) parts = smart_quoter(std::move(parts));
    out.append(parts.preceding());
    out.append(parser.convert(parts.word()));
    out.append(parts.trailing());
}

}  // namespace

TextConverter::TextConverter(const TextConversionOptions& options) : options_(options) {
    if (!options_.raw && options_.casual)
        casual_ = std::make_unique<CasualWords>(options_.smart_quotes);
}

TextConverter::~TextConverter() = default;

std::string TextConverter::convert(std::string_view text) {
    if (options_.raw) return Parser::phonetic().convert(text);
    std::string out;
    out.reserve(text.size() * 3);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        if (is_separator(text[pos])) {
            while (end < text.size() && is_separator(text[end])) ++end;
            out.append(text.substr(pos, end - pos));
        } else {
            while (end < text.size() && !is_separator(text[end])) ++end;
            if (casual_)
                casual_->convert(text.substr(pos, end - pos), out);
            else
                convert_word(text.substr(pos, end - pos), options_.smart_quotes, out);
        }
        pos = end;
    }
    return out;
}

std::string convert_text(std::string_view text, const TextConversionOptions& options) {
    return TextConverter(options).convert(text);
}

}  // namespace zorel
