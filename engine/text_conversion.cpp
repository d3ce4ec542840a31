// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/text_conversion.h"

#include "engine/config.h"
#include "engine/data.h"
#include "engine/parser/parser.h"
#include "engine/phonetic/candidate_builder.h"
#include "engine/punctuation.h"

#include <memory>

namespace zorel {

namespace {

// Casual typing's first candidate for each word, with no user directory.
class CasualWords {
public:
    // Smart quotes are left to the builder through config_, because casual words do not pass
    // through convert_word.
    explicit CasualWords(bool smart_quotes) {
        config_.set_phonetic_suggestion(true);
        config_.set_casual_typing(true);
        config_.set_smart_quote(smart_quotes);
    }
    // Each pass replaces result, so only the one for the whole word is appended; the shorter
    // prefixes are there for the builder.
    void convert(std::string_view word, std::string& out) {
        CandidateBuilder::Result result;
        // Key by key, so that suffixed forms find their roots.
        for (std::size_t end = 1; end <= word.size(); ++end)
            result = builder_.suggest(word.substr(0, end), data_, selections_, config_);
        // previous_selection is an index into ranks, so the check for an empty list comes first.
        if (!result.ranks.empty()) out.append(result.ranks[result.previous_selection].text());
    }

private:
    Config config_;
    Data data_;
    StringMap selections_;
    CandidateBuilder builder_;
};

// These are all ASCII, and no byte of a multi-byte UTF-8 character is, so cutting at them cannot
// split a character.
bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// One typed word: its leading and trailing punctuation are converted on
// their own, then the word; quotes around it become typographic.
void convert_word(std::string_view word, bool smart_quotes, std::string& out) {
    const Parser& parser = Parser::phonetic();
    auto parts = SplittedString::split(word, false);
    parts.map([&](std::string_view part) { return parser.convert(part); });
    // Quoting follows map, so the parser sees straight quotes and does not get the typographic
    // ones as input.
    if (smart_quotes) parts = smart_quoter(std::move(parts));
    out.append(parts.preceding());
    out.append(parser.convert(parts.word()));
    out.append(parts.trailing());
}

}  // namespace

std::string convert_text(std::string_view text, const TextConversionOptions& options) {
    // Raw mode hands the parser the whole text at once; the other options play no part.
    if (options.raw) return Parser::phonetic().convert(text);
    std::unique_ptr<CasualWords> casual;
    // One instance serves every word of the call, so its data and builder are set up once.
    if (options.casual) casual = std::make_unique<CasualWords>(options.smart_quotes);
    std::string out;
    // Bengali code points take 3 bytes in UTF-8, against 1 for a Roman letter; this is an
    // estimate, not a limit.
    out.reserve(text.size() * 3);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        // The text is taken as alternating runs: "ami  tumi" gives "ami", two spaces, "tumi".
        // Separators are copied as they are, and a run has at least one byte, so pos moves on each
        // time.
        if (is_separator(text[pos])) {
            while (end < text.size() && is_separator(text[end])) ++end;
            out.append(text.substr(pos, end - pos));
        } else {
            while (end < text.size() && !is_separator(text[end])) ++end;
            if (casual)
                casual->convert(text.substr(pos, end - pos), out);
            else
                convert_word(text.substr(pos, end - pos), options.smart_quotes, out);
        }
        pos = end;
    }
    return out;
}

}  // namespace zorel
