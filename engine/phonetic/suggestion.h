// Builds the ranked Bengali candidates for the Roman text of the word being
// typed, and finds the user's earlier choice among them.
#pragma once

#include "engine/config.h"
#include "engine/data.h"
#include "engine/string_map.h"
#include "engine/suggestion.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorel {

class PhoneticSuggestion {
public:
    struct Result {
        std::vector<Rank> ranks;  // in final order
        std::size_t previous_selection = 0;  // index of the earlier choice, or 0
    };

    // `user_autocorrect` is the user's own table (Roman word to Roman
    // replacement), consulted before the built-in one.
    explicit PhoneticSuggestion(StringMap user_autocorrect = {});

    // Candidates for the whole typed `input` (punctuation included).
    // `selections` maps Roman words to the Bengali words committed for them;
    // derived entries (a remembered word plus a known suffix) may be added.
    Result suggest(std::string_view input, const Data& data, StringMap& selections,
                   const Config& config);

    // The plain transliteration of `input`, punctuation converted in place.
    std::string suggest_only_phonetic(std::string_view input);

    // The list the last suggest() returned, in the same order.
    const std::vector<Rank>& ranked() const { return ranked_; }

    const StringMap& user_autocorrect() const { return user_autocorrect_; }
    void set_user_autocorrect(StringMap table) { user_autocorrect_ = std::move(table); }

private:
    std::vector<Rank> ranked_;
    StringMap user_autocorrect_;
};

}  // namespace zorel
