// SPDX-License-Identifier: GPL-3.0-or-later
// A sentence typed on a shipped layout through the engine's C interface,
// as a front end drives it: key codes from characters, commit at spaces.
#include "engine/include/zorel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the engine end to end through its C functions and compares the finished sentence.
// type_sentence sets up a config and a context and feeds them one character at a time; its commit
// step moves the pre-edit text into the result, and take copies each returned string before
// freeing it.
std::string take(char* text) {
    std::string copy(text);
    zorel_string_free(text);
    return copy;
}

std::string type_sentence(const std::string& keys, bool ansi) {
    ZorelConfig* config = zorel_config_new();
    const std::string layout = std::string(KOLMIRA_SOURCE_DIR) + "/data/layouts/bd-probhat.json";
    EXPECT_TRUE(zorel_config_set_layout_file(config, layout.c_str()));
    zorel_config_set_ansi_encoding(config, ansi);
    zorel_config_set_fixed_suggestion(config, true);
    ZorelContext* context = zorel_context_new_with_config(config);

    std::string text;
    ZorelSuggestion* suggestion = nullptr;
    const auto commit = [&] {
        if (suggestion && !zorel_suggestion_is_empty(suggestion))
            text += take(zorel_suggestion_get_pre_edit_text(suggestion, 0));
        if (zorel_context_ongoing_input_session(context))
            zorel_context_candidate_committed(context, 0);
    };
    for (char c : keys) {
        const std::uint16_t code = tenvo_keycode_for_char(static_cast<unsigned char>(c));
        // Code 0 means the character has no key. The word is committed first so that it stands
        // before the copied character.
        if (code == 0) {
            commit();
            text += c;
            continue;
        }
        // Each key returns a new suggestion, so the previous one is freed before its pointer is
        // overwritten.
        if (suggestion) zorel_suggestion_free(suggestion);
        suggestion = zorel_get_suggestion_for_key(context, code, 0, 0);
    }
    // The last word has no separator behind it and would otherwise be missing from the result.
    commit();
    if (suggestion) zorel_suggestion_free(suggestion);
    zorel_context_free(context);
    zorel_config_free(config);
    return text;
}

TEST(FixedCInterface, TypesASentenceOnProbhat) {
    // The escape pins the single-character form of the letter, which looks like ya plus nukta but
    // compares unequal to it.
    EXPECT_EQ(type_sentence("vmi baLlaz gan gaI.", false), "আমি বাংলা\u09DF গান গাই।");
}

TEST(FixedCInterface, DeliversTheSentenceInBijoy) {
    // The keys are the same, but আমি comes out as "Avwg", where the sign "w" stands before its
    // consonant "g".
    EXPECT_EQ(type_sentence("vmi baLlaz gan gaI.", true), "Avwg evsjvq Mvb MvB|");
}

}  // namespace
