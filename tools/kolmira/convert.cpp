// SPDX-License-Identifier: GPL-3.0-or-later
// kolmira convert: phonetic transliteration of whole texts, word by word,
// exactly as typing each word and taking its plain conversion would give;
// with casual typing on (the shared setting, unless --no-casual), each word
// becomes the first candidate casual typing offers for it.
#include "command.h"
#include "text_io.h"

#include "app/settings/kolmira_settings.h"
#include "engine/config.h"
#include "engine/data.h"
#include "engine/parser/parser.h"
#include "engine/phonetic/candidate_builder.h"
#include "engine/punctuation.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct ConvertOptions {
    std::vector<std::string> text;
    bool straight_quotes = false;
    bool raw = false;
    bool no_casual = false;
};

// Casual typing's first candidate for each word. No user file is read (no
// user directory at all), so that a text converts the same for everyone.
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
        const auto split = zorel::SplittedString::split(typed, false);
        const std::size_t start = split.preceding().size();
        const std::string_view word = split.word();
        const std::size_t shortest_root =
            word.size() > data_.longest_suffix() ? word.size() - data_.longest_suffix() : 1;
        const std::size_t longest_root =
            std::min(word.size(), zorel::CandidateBuilder::MAX_SEARCHED_WORD + 1);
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

    zorel::Config config_;
    zorel::Data data_;
    zorel::StringMap selections_;
    zorel::CandidateBuilder builder_;
    zorel::StringMap converted_;
};

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// One typed word: its leading and trailing punctuation are converted on
// their own, then the word; quotes around it become typographic.
void convert_word(std::string_view word, bool smart_quotes, std::string& out) {
    const zorel::Parser& parser = zorel::Parser::phonetic();
    auto parts = zorel::SplittedString::split(word, false);
    parts.map([&](std::string_view part) { return parser.convert(part); });
    if (smart_quotes) parts = zorel::smart_quoter(std::move(parts));
    out.append(parts.preceding());
    out.append(parser.convert(parts.word()));
    out.append(parts.trailing());
}

// Converts every word of `text`; the white space between words is kept as is.
// In raw mode the whole text goes through the parser at once, as built-in
// tables convert their values. `casual` (null without casual typing) lives
// as long as the run, so that every line shares the words converted before.
std::string convert_text(std::string_view text, const ConvertOptions& options,
                         CasualWords* casual) {
    if (options.raw) return zorel::Parser::phonetic().convert(text);
    const bool smart_quotes = !options.straight_quotes;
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
            if (casual) casual->convert(text.substr(pos, end - pos), out);
            else convert_word(text.substr(pos, end - pos), smart_quotes, out);
        }
        pos = end;
    }
    return out;
}

void run_convert(const ConvertOptions& options) {
    std::unique_ptr<CasualWords> casual;
    if (!options.raw && !options.no_casual && kolmira::KolmiraSettings::casualTyping())
        casual = std::make_unique<CasualWords>(!options.straight_quotes);
    kolmira::cli::convert_text_or_lines("convert", options.text, [&](std::string_view text) {
        return convert_text(text, options, casual.get());
    });
}

void setup_convert(CLI::App& app) {
    auto options = std::make_shared<ConvertOptions>();
    auto* command = app.add_subcommand(
        "convert",
        "Convert Roman text to Bengali script by the phonetic scheme, word by word. "
        "Without TEXT, standard input is converted line by line; spaces and line "
        "breaks are kept.");
    command->add_option("text", options->text, "Roman text; the words are joined by spaces");
    command->add_flag("--straight-quotes", options->straight_quotes,
                      "Keep straight quotes instead of typographic ones");
    command->add_flag("--raw", options->raw,
                      "Convert each line (or the joined arguments) as one text: no word "
                      "splitting, punctuation converted in context, quotes kept")
        ->excludes("--straight-quotes");
    command->add_flag("--no-casual", options->no_casual,
                      "The scheme's plain conversion of each word instead of casual typing's "
                      "first candidate (also: kolmira settings set casual-typing false)");
    command->callback([options] { run_convert(*options); });
}

}  // namespace

KOLMIRA_REGISTER_COMMAND("convert", setup_convert);
