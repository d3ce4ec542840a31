// Temporary definition so the engine links until the candidate builder
// lands: the plain transliteration (and the typed text, when asked for) are
// the only candidates.
#include "engine/phonetic/suggestion.h"

#include "engine/parser/parser.h"
#include "engine/utility.h"

namespace zorel {

PhoneticSuggestion::PhoneticSuggestion(StringMap user_autocorrect)
    : user_autocorrect_(std::move(user_autocorrect)) {}

PhoneticSuggestion::Result PhoneticSuggestion::suggest(std::string_view input, const Data&,
                                                       StringMap&, const Config& config) {
    ranked_.clear();
    ranked_.push_back(Rank::trailing(suggest_only_phonetic(input), 2));
    if (config.get_suggestion_include_english() && !config.get_ansi_encoding()) {
        ranked_.push_back(Rank::trailing(std::string(input), 3));
    }
    return {ranked_, 0};
}

std::string PhoneticSuggestion::suggest_only_phonetic(std::string_view input) {
    const Parser& parser = Parser::phonetic();
    const SplittedString s = SplittedString::split(input, false);
    return parser.convert(s.preceding()) + parser.convert(s.word()) + parser.convert(s.trailing());
}

}  // namespace zorel
