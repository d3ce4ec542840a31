// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/include/zorel.h"

#include "engine/tests/core_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Outside namespace zorel: here ZorelContext is the C handle type.
namespace {

using zorel::testing::TempDir;

// Takes over a string returned by the C interface.
std::string take(char* text) {
    EXPECT_NE(text, nullptr);
    // Copied before the free, after which `text` must not be read.
    std::string copy(text);
    zorel_string_free(text);
    return copy;
}

// Gives each test its own user directory, configuration and context. The handles are raw pointers
// from the C interface, so the destructor has to free them; suggestions made by a test are that
// test's to free.
class CInterface : public ::testing::Test {
protected:
    CInterface() : config(zorel_config_new()) {
        EXPECT_TRUE(zorel_config_set_layout_file(config, "tenvo_phonetic"));
        EXPECT_TRUE(zorel_config_set_user_dir(config, dir.path().c_str()));
        zorel_config_set_phonetic_suggestion(config, true);
        zorel_config_set_suggestion_include_english(config, true);
        context = zorel_context_new_with_config(config);
    }
    ~CInterface() override {
        // Runs before the members are destroyed, so both handles are gone by the time `dir`
        // deletes the directory.
        zorel_context_free(context);
        zorel_config_free(config);
    }

    // Returns the answer to the last key, which the caller must free. Each earlier answer is freed
    // on the way, starting with a free of null, which is ignored. An empty text returns null.
    ZorelSuggestion* type(std::string_view text) {
        ZorelSuggestion* last = nullptr;
        for (char c : text) {
            zorel_suggestion_free(last);
            last = zorel_get_suggestion_for_key(context, tenvo_keycode_for_char(c), 0, 0);
        }
        return last;
    }

    // Declared before the handles so that it exists when the constructor body passes its path to
    // the configuration.
    TempDir dir;
    ZorelConfig* config;
    ZorelContext* context;
};

TEST(CInterfaceFree, NullIsIgnored) {
    zorel_config_free(nullptr);
    zorel_context_free(nullptr);
    zorel_suggestion_free(nullptr);
    zorel_string_free(nullptr);
}

TEST_F(CInterface, ConfigurationIsCopiedIntoTheContext) {
    // A path that does not exist is reported by the return value; unlike a null handle, it does
    // not stop the process.
    EXPECT_FALSE(zorel_config_set_user_dir(config, (dir.path() / "missing").c_str()));
    EXPECT_FALSE(zorel_config_set_layout_file(config, (dir.path() / "missing.json").c_str()));
    EXPECT_TRUE(zorel_config_set_database_dir(config, dir.path().c_str()));
    // Paths that are not UTF-8 are refused like missing ones.
    EXPECT_FALSE(zorel_config_set_user_dir(config, "/tmp/\xff"));
    // Each of the three strings breaks UTF-8 differently: a byte that never occurs in it, a lead
    // byte without its continuation byte, and an encoded surrogate.
    EXPECT_FALSE(zorel_config_set_layout_file(config, "\xc3("));
    EXPECT_FALSE(zorel_config_set_database_dir(config, "\xed\xa0\x80"));
    // Freeing the caller's configuration leaves the context working.
    zorel_config_free(config);
    // Set to null so that the fixture's destructor does not free the same configuration twice.
    config = nullptr;
    ZorelSuggestion* s = type("ami");
    EXPECT_FALSE(zorel_suggestion_is_lonely(s));
    zorel_suggestion_free(s);
}

TEST_F(CInterface, SuggestionsAreIndependentValuesAndStringsFreshCopies) {
    ZorelSuggestion* first = type("ami");
    ASSERT_FALSE(zorel_suggestion_is_lonely(first));
    ASSERT_FALSE(zorel_suggestion_is_empty(first));
    const size_t length = zorel_suggestion_get_length(first);
    // At least two entries are needed for the best candidate and the typed text at the end to be
    // different ones.
    ASSERT_GE(length, 2u);
    const std::string best = take(zorel_suggestion_get_suggestion(first, 0));
    EXPECT_EQ(take(zorel_suggestion_get_suggestion(first, length - 1)), "ami");

    // The session is still open, so this key extends the word: "ami" plus 'r' gives "amir" in the
    // second answer.
    ZorelSuggestion* second = zorel_get_suggestion_for_key(context, tenvo_keycode_for_char('r'), 0, 0);
    EXPECT_EQ(take(zorel_suggestion_get_auxiliary_text(second)), "amir");
    // The first answer is unchanged by the later key.
    EXPECT_EQ(take(zorel_suggestion_get_auxiliary_text(first)), "ami");
    EXPECT_EQ(zorel_suggestion_get_length(first), length);

    char* one = zorel_suggestion_get_pre_edit_text(first, 0);
    char* two = zorel_suggestion_get_pre_edit_text(first, 0);
    // Both strings are alive here, so different addresses mean separate allocations. Reading `two`
    // after `one` is freed then shows that neither depends on the other.
    EXPECT_NE(one, two);
    EXPECT_STREQ(one, best.c_str());
    zorel_string_free(one);
    EXPECT_STREQ(two, best.c_str());
    zorel_string_free(two);
    EXPECT_EQ(zorel_suggestion_previously_selected_index(first), 0u);

    zorel_suggestion_free(first);
    zorel_suggestion_free(second);
}

TEST_F(CInterface, LonelySuggestionsAndSessionEnd) {
    zorel_config_set_phonetic_suggestion(config, false);
    zorel_config_set_ansi_encoding(config, false);
    // The setters above change only the caller's configuration; this call carries them into the
    // running context.
    zorel_context_update_engine(context, config);
    ZorelSuggestion* s = type("ka");
    ASSERT_TRUE(zorel_suggestion_is_lonely(s));
    const std::string text = take(zorel_suggestion_get_lonely_suggestion(s));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(take(zorel_suggestion_get_pre_edit_text(s, 12345)), text);  // index ignored
    zorel_suggestion_free(s);

    EXPECT_TRUE(zorel_context_ongoing_input_session(context));
    // "ka" is two keys long, so the first backspace leaves "k" with the session open, and the
    // second empties the buffer and ends the session.
    zorel_suggestion_free(zorel_context_backspace_event(context, false));
    s = zorel_context_backspace_event(context, false);
    EXPECT_TRUE(zorel_suggestion_is_lonely(s));
    EXPECT_TRUE(zorel_suggestion_is_empty(s));
    EXPECT_FALSE(zorel_context_ongoing_input_session(context));
    zorel_suggestion_free(s);

    // A fresh word, because the backspaces above already ended the previous session and finishing
    // must be seen to end an open one.
    zorel_suggestion_free(type("ka"));
    zorel_context_finish_input_session(context);
    EXPECT_FALSE(zorel_context_ongoing_input_session(context));
}

TEST_F(CInterface, CommitEndsTheWord) {
    ZorelSuggestion* s = type("boi");
    // Read before the suggestion is freed. The commit takes just an index, so the context must
    // still know the list it last gave out.
    const size_t last = zorel_suggestion_get_length(s) - 1;
    zorel_suggestion_free(s);
    zorel_context_candidate_committed(context, last);
    EXPECT_FALSE(zorel_context_ongoing_input_session(context));
    // The directory was new for this test, so the file can only come from this context's work.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "phonetic-candidate-selection.json"));
}

// Each row is input, flags and expected output. With no flags the double space and the newline
// come through unchanged and straight quotes turn into curly ones; the straight-quotes flag keeps
// them as typed.
TEST(CInterfaceConvert, FlagsChooseCasualWordsQuotesAndRawText) {
    struct Case {
        const char* text;
        uint32_t flags;
        const char* converted;
    } cases[] = {
        {"ami  tumi\n", 0, "আমি  তুমি\n"},
        {"\"ami\"", 0, "“আমি”"},
        {"\"ami\"", ZOREL_CONVERT_STRAIGHT_QUOTES, "\"আমি\""},
        {"tomake", ZOREL_CONVERT_CASUAL, "তোমাকে"},
        {"ami,tumi", ZOREL_CONVERT_RAW, "আমি,তুমি"},
        {"", ZOREL_CONVERT_CASUAL, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(take(zorel_convert_text(c.text, c.flags)), c.converted) << c.text;
}

TEST(CInterfaceSpelling, KnownWordsAreTheBuiltInListsWords) {
    EXPECT_TRUE(zorel_word_is_known("আমি"));
    EXPECT_TRUE(zorel_word_is_known("বাংলা"));
    // The trailing space shows that the word is not trimmed before the lookup, and "\xff" that
    // bytes which are not UTF-8 are answered with false instead of stopping the process.
    for (const char* word : {"আমর", "", "ami", "আমি ", "\xff"})
        EXPECT_FALSE(zorel_word_is_known(word)) << word;
}

TEST_F(CInterface, AHighlightedIndexBeyondTheListComesBackAsTheFirst) {
    zorel_suggestion_free(type("boi"));
    for (const uint8_t selection : {1, 200, 255}) {
        // Types '.' after "boi" while claiming that entry `selection` was highlighted. If the new
        // list had 10 entries, 1 would come back as 1, and 200 and 255 as 0.
        ZorelSuggestion* s =
            zorel_get_suggestion_for_key(context, tenvo_keycode_for_char('.'), 0, selection);
        const size_t length = zorel_suggestion_get_length(s);
        const size_t kept = zorel_suggestion_previously_selected_index(s);
        EXPECT_EQ(kept, selection < length ? selection : 0u) << int(selection);
        // The returned index is used directly, as a caller would, so it must always lie inside the
        // list.
        EXPECT_FALSE(take(zorel_suggestion_get_suggestion(s, kept)).empty());
        zorel_suggestion_free(s);
        // Takes the '.' back so that each pass starts from "boi" again.
        zorel_suggestion_free(zorel_context_backspace_event(context, false));
    }
}

using CInterfaceDeathTest = CInterface;

// The expected messages are regular expressions, hence the escaped dots and brackets. Every
// EXPECT_DEATH statement runs in a child process, so the fixture's handles and the suggestions
// made below stay intact in this one and still have to be freed.
TEST_F(CInterfaceDeathTest, MisuseStopsWithItsMessage) {
    const char* null_handle = "assertion failed: !ptr\\.is_null\\(\\)";
    ZorelConfig* no_config = nullptr;
    ZorelContext* no_context = nullptr;
    const ZorelSuggestion* no_suggestion = nullptr;
    EXPECT_DEATH(zorel_config_set_layout_file(no_config, "tenvo_phonetic"), null_handle);
    EXPECT_DEATH(zorel_config_set_database_dir(no_config, "/"), null_handle);
    EXPECT_DEATH(zorel_config_set_user_dir(no_config, "/"), null_handle);
    EXPECT_DEATH(zorel_config_set_smart_quote(no_config, true), null_handle);
    EXPECT_DEATH(zorel_config_set_fixed_numpad(no_config, true), null_handle);
    EXPECT_DEATH(zorel_context_new_with_config(no_config), null_handle);
    // Both arguments are null and the context's message is expected, so the context is checked
    // before the configuration. The next line passes a valid context to reach the configuration's
    // own message.
    EXPECT_DEATH(zorel_context_update_engine(no_context, nullptr), null_handle);
    EXPECT_DEATH(zorel_context_update_engine(context, nullptr), "assertion failed: !config\\.is_null\\(\\)");
    EXPECT_DEATH(zorel_get_suggestion_for_key(no_context, tenvo_keycode_for_char('a'), 0, 0), null_handle);
    EXPECT_DEATH(zorel_context_backspace_event(no_context, false), null_handle);
    EXPECT_DEATH(zorel_context_candidate_committed(no_context, 0), null_handle);
    EXPECT_DEATH(zorel_context_ongoing_input_session(no_context), null_handle);
    EXPECT_DEATH(zorel_context_finish_input_session(no_context), null_handle);
    EXPECT_DEATH(zorel_suggestion_is_lonely(no_suggestion), null_handle);
    EXPECT_DEATH(zorel_suggestion_is_empty(no_suggestion), null_handle);
    EXPECT_DEATH(zorel_suggestion_get_length(no_suggestion), null_handle);
    EXPECT_DEATH(zorel_suggestion_get_suggestion(no_suggestion, 0), null_handle);
    EXPECT_DEATH(zorel_suggestion_get_auxiliary_text(no_suggestion), null_handle);
    EXPECT_DEATH(zorel_suggestion_previously_selected_index(no_suggestion), null_handle);
    EXPECT_DEATH(zorel_suggestion_get_lonely_suggestion(no_suggestion), null_handle);
    EXPECT_DEATH(zorel_suggestion_get_pre_edit_text(no_suggestion, 0), null_handle);
    EXPECT_DEATH(zorel_convert_text(nullptr, 0), null_handle);
    EXPECT_DEATH(zorel_word_is_known(nullptr), null_handle);

    // Code 0 is also what the key() test helper treats as "no key types this character", so a
    // failed lookup passed on unchecked ends here.
    EXPECT_DEATH(zorel_get_suggestion_for_key(context, 0, 0, 0), "Got unknown key!");
    EXPECT_DEATH(zorel_get_suggestion_for_key(context, 0xFFFF, 0, 0), "Got unknown key!");

    ZorelSuggestion* full = type("ami");
    const size_t length = zorel_suggestion_get_length(full);
    // The length itself is the first index out of range; the last valid one is length - 1.
    EXPECT_DEATH(zorel_suggestion_get_suggestion(full, length), "index < len\\(\\) in get_suggestion");
    EXPECT_DEATH(zorel_suggestion_get_pre_edit_text(full, length), "index < len\\(\\) in get_pre_edit_text");
    EXPECT_DEATH(zorel_suggestion_get_lonely_suggestion(full), "needs a Lonely suggestion");
    zorel_suggestion_free(full);

    // With true, a single backspace after the three letters of "ami" already gives a suggestion
    // without a list, so every call that needs one must stop, even for index 0.
    ZorelSuggestion* empty = zorel_context_backspace_event(context, true);
    EXPECT_DEATH(zorel_suggestion_get_length(empty), "needs a candidate list \\(Full\\)");
    EXPECT_DEATH(zorel_suggestion_get_suggestion(empty, 0), "needs a candidate list \\(Full\\)");
    EXPECT_DEATH(zorel_suggestion_get_auxiliary_text(empty), "needs a candidate list \\(Full\\)");
    EXPECT_DEATH(zorel_suggestion_previously_selected_index(empty), "needs a candidate list \\(Full\\)");
    zorel_suggestion_free(empty);
}

}  // namespace
