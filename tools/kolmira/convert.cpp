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
        zorel::CandidateBuilder::Result result;
        // Key by key, so that suffixed forms find their roots.
        for (std::size_t end = 1; end <= word.size(); ++end)
            result = builder_.suggest(word.substr(0, end), data_, selections_, config_);
        if (!result.ranks.empty()) out.append(result.ranks[result.previous_selection].text());
    }

private:
    zorel::Config config_;
    zorel::Data data_;
    zorel::StringMap selections_;
    zorel::CandidateBuilder builder_;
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
// tables convert their values.
std::string convert_text(std::string_view text, const ConvertOptions& options) {
    if (options.raw) return zorel::Parser::phonetic().convert(text);
    const bool smart_quotes = !options.straight_quotes;
    std::unique_ptr<CasualWords> casual;
    if (!options.no_casual && kolmira::KolmiraSettings::casualTyping())
        casual = std::make_unique<CasualWords>(smart_quotes);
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
    kolmira::cli::convert_text_or_lines(
        "convert", options.text, [&](std::string_view text) { return convert_text(text, options); });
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
