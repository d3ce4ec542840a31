// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fixed/method.h"
#include "engine/fixed/tests/layout_fixture.h"

#include "engine/base/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <algorithm>

#include <string>
#include <vector>

namespace zorel {
namespace {

using testing_support::TempFile;
using testing_support::TextLayout;

// Drives FixedMethod key by key and checks the buffer it builds, the answers it returns and when
// its session ends. Most tests name a key by the text it produces: type() finds that key in
// shared_layout() and passes it on with the Config of the moment. A table of cases covers the
// insertion rules under different option masks, later tests cover session events and candidate
// lists, and the last ones load unusable layouts. The layout is shared, but tests build their own
// Config and FixedMethod, so no typed text carries over from one to another.
constexpr const char* ZWNJ = "\u200C";
constexpr const char* ZWJ = "\u200D";

// Built on the first call and then reused, so config_with() and type() work from the same layout.
// Entries such as ্য and র্ hold several characters but are typed with one key.
const TextLayout& shared_layout() {
    static const TextLayout layout({"ক", "খ", "ষ", "স", "ত", "র", "য",  "ম", "ি", "ে",
                                    "ৈ", "া", "ু",  "ূ",  "ৃ",  "ো", "ৌ",  "্",  "্য", "র্",
                                    "ঁ",  "ৗ", "অ", ".", "ৄ",  "্র", "\"", "1", "2"});
    return layout;
}

// Each option is a separate bit, so a case can combine them: OLD_KAR_ORDER | AUTO_VOWEL is 16 + 1
// = 17, and config_with() picks the bits apart again.
enum Option : unsigned {
    NONE = 0,
    AUTO_VOWEL = 1,
    AUTO_CHANDRA = 2,
    TRADITIONAL_KAR = 4,
    OLD_REPH = 8,
    OLD_KAR_ORDER = 16,
};

// Sets all five typing options on or off from the mask, so a case does not depend on their
// defaults. Suggestion lists, ANSI output and smart quotes are left as Config has them.
Config config_with(unsigned options) {
    Config config;
    // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions that return
    // void.
    EXPECT_TRUE(config.set_layout_file_path(shared_layout().path()));
    config.set_fixed_auto_vowel(options & AUTO_VOWEL);
    config.set_fixed_auto_chandra(options & AUTO_CHANDRA);
    config.set_fixed_traditional_kar(options & TRADITIONAL_KAR);
    config.set_fixed_old_reph(options & OLD_REPH);
    config.set_fixed_old_kar_order(options & OLD_KAR_ORDER);
    return config;
}

// Types each text by its key and returns the last answer.
Suggestion type(FixedMethod& method, const std::vector<std::string>& texts, const Data& data,
                const Config& config) {
    // Returned as it is when texts is empty. The method keeps its state between calls, so a second
    // type() goes on with the same session.
    Suggestion last;
    for (const std::string& text : texts)
        last = method.get_suggestion(shared_layout().key(text), 0, 0, data, config);
    return last;
}

// One row of the insertion table: the options, the keys to press and the text that must result.
struct Case {
    // Only printed when a check fails. The test's own name comes from the row's index, since gtest
    // names cannot hold spaces.
    const char* name;
    unsigned options;
    // One entry is one key press, so "্য" is a single press while "্", "য" would be two.
    std::vector<std::string> keys;
    // The expected buffer after the last key. When it is empty, the returned answer is not
    // compared.
    std::string buffer;
};

// Runs the same test body once for each Case in the table below.
class FixedInsertion : public testing::TestWithParam<Case> {
protected:
    // Static because gtest creates a new fixture object for each case; this way the cases share
    // one read-only Data.
    static inline const Data data;
};

// Starts each case with a new method, so the listed keys are its whole history. Both the internal
// buffer and the answer given to the caller must match.
TEST_P(FixedInsertion, BuildsTheBuffer) {
    const Case& c = GetParam();
    const Config config = config_with(c.options);
    FixedMethod method(config);
    const Suggestion answer = type(method, c.keys, data, config);
    EXPECT_EQ(method.buffer(), c.buffer) << c.name;
    // The vocalic rr case expects nothing in the buffer, so there is no answer text to compare.
    if (!c.buffer.empty()) {
        EXPECT_EQ(answer.get_lonely_suggestion(), c.buffer) << c.name;
    }
}

// Several key lists appear twice, with and without an option, to pin down what the option changes.
// With OLD_KAR_ORDER, ক ি ্ ষ holds back ি while ক্ষ forms and then gives ক্ষি; with NONE, ি ক
// stays in typing order. Tests are named case0, case1 and so on, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Rules, FixedInsertion,
    testing::Values(
        // Auto vowel forming.
        Case{"auto vowel on an empty buffer", AUTO_VOWEL, {"া"}, "আ"},
        Case{"no auto vowel on an empty buffer", NONE, {"া"}, "া"},
        Case{"auto vowel after a vowel sign", AUTO_VOWEL, {"ক", "া", "ি"}, "কাই"},
        Case{"auto vowel after punctuation", AUTO_VOWEL, {".", "ে"}, ".এ"},
        Case{"kar after consonant stays a kar", AUTO_VOWEL, {"ক", "ি"}, "কি"},
        Case{"vocalic rr has no full vowel", AUTO_VOWEL, {"ৄ"}, ""},
        // Old kar order.
        Case{"pre-base sign typed first", OLD_KAR_ORDER, {"ি", "ক"}, "কি"},
        Case{"pre-base sign in natural order without the option", NONE, {"ি", "ক"}, "িক"},
        Case{"pre-base sign waits through a hasanta", OLD_KAR_ORDER, {"ক", "ি", "্", "ষ"}, "ক্ষি"},
        Case{"pre-base sign with a ra-phala key", OLD_KAR_ORDER, {"ি", "ক", "্র"}, "ক্রি"},
        Case{"e-kar and aa-kar make o-kar", OLD_KAR_ORDER, {"ে", "ক", "া"}, "কো"},
        Case{"e-kar and au-kar make au-kar", OLD_KAR_ORDER, {"ে", "ক", "ৌ"}, "কৌ"},
        Case{"e-kar and au length mark", OLD_KAR_ORDER, {"ে", "ক", "ৗ"}, "কৌ"},
        Case{"e-kar and au length mark without the option", NONE, {"ক", "ে", "ৗ"}, "কৌ"},
        Case{"ya-phala goes before a pre-base sign", OLD_KAR_ORDER, {"ি", "ক", "্য"}, "ক্যি"},
        Case{"ya-phala after a sign without the option", NONE, {"ক", "ি", "্য"}, "কি্য"},
        Case{"pending sign with auto vowel becomes its vowel",
             OLD_KAR_ORDER | AUTO_VOWEL,
             {"ি", "া"},
             "ইআ"},
        Case{"pending sign dropped without auto vowel", OLD_KAR_ORDER, {"ি", "া"}, "া"},
        Case{"pending sign placed after a hasanta", OLD_KAR_ORDER, {"ক", "ি", "্", "া"}, "কিআ"},
        // Old reph.
        Case{"reph moves before the conjunct", OLD_REPH, {"স", "্", "ত", "র্"}, "র্স্ত"},
        Case{"reph moves before kar and candrabindu", OLD_REPH, {"ক", "া", "ঁ", "র্"}, "র্কাঁ"},
        Case{"reph only takes the last cluster", OLD_REPH, {"ম", "ক", "র্"}, "মর্ক"},
        Case{"reph after a lone vowel stays", OLD_REPH, {"অ", "র্"}, "অর্"},
        Case{"reph on an empty buffer", OLD_REPH, {"র্"}, "র্"},
        Case{"reph in typing order without the option", NONE, {"স", "্", "ত", "র্"}, "স্তর্"},
        // Hasanta.
        Case{"doubled hasanta shows it", NONE, {"ক", "্", "্"}, std::string("ক্") + ZWNJ},
        Case{"kar after hasanta becomes the vowel", NONE, {"ক", "্", "ি"}, "কই"},
        Case{"kar after hasanta, all options",
             AUTO_VOWEL | AUTO_CHANDRA | TRADITIONAL_KAR | OLD_REPH | OLD_KAR_ORDER,
             {"ক", "্", "ি"},
             "কই"},
        Case{"vocalic rr after hasanta keeps it", NONE, {"ক", "্", "ৄ"}, "ক্"},
        Case{"au length mark after hasanta", NONE, {"ক", "্", "ৗ"}, "কঔ"},
        // Candrabindu and traditional kar.
        Case{"auto chandra moves candrabindu behind the kar", AUTO_CHANDRA, {"ক", "ঁ", "া"}, "কাঁ"},
        Case{"candrabindu stays without auto chandra", NONE, {"ক", "ঁ", "া"}, "কঁা"},
        Case{"traditional kar separates u",
             TRADITIONAL_KAR,
             {"ক", "ু"},
             std::string("ক") + ZWNJ + "ু"},
        Case{"traditional kar leaves aa alone", TRADITIONAL_KAR, {"ক", "া"}, "কা"},
        Case{"u attaches without traditional kar", NONE, {"ক", "ু"}, "কু"},
        // Ya-phala after ra.
        Case{"ra with ya-phala gets a zwj", NONE, {"র", "্য"}, std::string("র") + ZWJ + "্য"},
        Case{"ra-phala with ya-phala has no zwj", NONE, {"ক", "্", "র", "্য"}, "ক্র্য"}),
    [](const testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// Base for tests that mix typing with backspace, commit, finish or a changed Config, which the
// table of key lists cannot express.
class FixedMethodSession : public testing::Test {
protected:
    // Not static, so each test has its own Data; FixedSuggestions inherits it.
    const Data data;
};

// With the old order, ি typed after ক waits for the next consonant and is not yet in the buffer.
// Backspace must drop that waiting sign before it touches ক.
TEST_F(FixedMethodSession, BackspaceCancelsAPendingSignFirst) {
    const Config config = config_with(OLD_KAR_ORDER);
    FixedMethod method(config);
    type(method, {"ক", "ি"}, data, config);
    EXPECT_TRUE(method.ongoing_input_session());
    // The answer still shows ক, because this backspace used up the waiting sign and not a
    // character of the buffer.
    EXPECT_EQ(method.backspace_event(false, data, config).get_lonely_suggestion(), "ক");
    EXPECT_EQ(method.buffer(), "ক");
    // Only the consonant is left: the next sign attaches to it.
    type(method, {"া"}, data, config);
    EXPECT_EQ(method.buffer(), "কা");
}

// A waiting sign gives an empty answer but still counts as a session, so a caller must ask
// ongoing_input_session() and not infer it from is_empty().
TEST_F(FixedMethodSession, PendingSignAloneIsASession) {
    const Config config = config_with(OLD_KAR_ORDER);
    FixedMethod method(config);
    EXPECT_TRUE(type(method, {"ি"}, data, config).is_empty());
    EXPECT_TRUE(method.ongoing_input_session());
    // Removing the only waiting sign leaves nothing, which ends the session.
    EXPECT_TRUE(method.backspace_event(false, data, config).is_empty());
    EXPECT_FALSE(method.ongoing_input_session());
}

// The first argument of backspace_event() selects between removing one character and clearing the
// whole word.
TEST_F(FixedMethodSession, BackspaceAndControlBackspace) {
    const Config config = config_with(NONE);
    FixedMethod method(config);
    type(method, {"ক", "ম"}, data, config);
    EXPECT_EQ(method.backspace_event(false, data, config).get_lonely_suggestion(), "ক");
    EXPECT_TRUE(method.backspace_event(false, data, config).is_empty());
    EXPECT_FALSE(method.ongoing_input_session());
    // Backspace with no session is allowed and gives an empty answer.
    EXPECT_TRUE(method.backspace_event(false, data, config).is_empty());

    // Reuses the emptied method, which also shows that a new session can start after the last one
    // was deleted.
    type(method, {"ক", "ম"}, data, config);
    EXPECT_TRUE(method.backspace_event(true, data, config).is_empty());
    EXPECT_FALSE(method.ongoing_input_session());
}

// Both ways of ending a session must clear the buffer, and a commit must clear the waiting sign as
// well.
TEST_F(FixedMethodSession, CommitAndFinishEndTheSession) {
    const Config config = config_with(OLD_KAR_ORDER);
    FixedMethod method(config);
    // Leaves ে waiting behind ক, so the commit has both a buffer and a sign to clear.
    type(method, {"ক", "ে"}, data, config);
    method.candidate_committed(0, config);
    EXPECT_FALSE(method.ongoing_input_session());
    EXPECT_EQ(method.buffer(), "");
    // No sign is left pending from the last session.
    type(method, {"ম"}, data, config);
    // A sign left over from the committed word would attach here and give মে.
    EXPECT_EQ(method.buffer(), "ম");
    method.finish_input_session();
    EXPECT_FALSE(method.ongoing_input_session());
}

// A key without text must repeat the current answer, not clear it: empty before typing, ক
// afterwards.
TEST_F(FixedMethodSession, UnmappedKeyChangesNothing) {
    const Config config = config_with(NONE);
    FixedMethod method(config);
    EXPECT_TRUE(method.get_suggestion(keycode_for_char('~'), 0, 0, data, config).is_empty());
    type(method, {"ক"}, data, config);
    const Suggestion again = method.get_suggestion(keycode_for_char('~'), 0, 0, data, config);
    EXPECT_EQ(again.get_lonely_suggestion(), "ক");
    // The AltGr layer of a mapped key is empty in this layout.
    const Suggestion altgr =
        method.get_suggestion(shared_layout().key("খ"), MODIFIER_ALTGR, 0, data, config);
    EXPECT_EQ(altgr.get_lonely_suggestion(), "ক");
    EXPECT_EQ(method.buffer(), "ক");
}

// Options are read from the Config passed with each key, not fixed when the method is built. The
// second া follows a vowel sign, so with auto vowel now on it becomes আ.
TEST_F(FixedMethodSession, OptionsTakeEffectAtTheNextKey) {
    Config config = config_with(NONE);
    FixedMethod method(config);
    type(method, {"ক", "া"}, data, config);
    config.set_fixed_auto_vowel(true);
    type(method, {"া"}, data, config);
    EXPECT_EQ(method.buffer(), "কাআ");
}

// Only the pre-edit text is converted; the suggestion itself stays Unicode. Bijoy stores signs in
// visual order, so the w for ি comes before the K for ক.
TEST_F(FixedMethodSession, AnsiPreEditIsBijoy) {
    Config config = config_with(NONE);
    config.set_ansi_encoding(true);
    FixedMethod method(config);
    const Suggestion answer = type(method, {"ক", "ি"}, data, config);
    EXPECT_EQ(answer.get_lonely_suggestion(), "কি");
    EXPECT_EQ(answer.get_pre_edit_text(0), "wK");
}

// Adds a Config that returns candidate lists in place of a single lonely suggestion.
class FixedSuggestions : public FixedMethodSession {
protected:
    // include_english decides whether the characters of the pressed keys may be offered after the
    // Bengali candidates.
    Config suggesting(bool include_english) {
        Config config = config_with(NONE);
        config.set_fixed_suggestion(true);
        config.set_suggestion_include_english(include_english);
        return config;
    }
};

TEST_F(FixedSuggestions, TypedKeysTrailTheCandidates) {
    const Config config = suggesting(true);
    FixedMethod method(config);
    const Suggestion answer = type(method, {"ক", "ম"}, data, config);
    // ASSERT stops the test here, since the list checks below make sense only for a list answer.
    ASSERT_FALSE(answer.is_lonely());
    EXPECT_EQ(answer.get_auxiliary_text(), "কম");
    EXPECT_EQ(answer.get_suggestions().front(), "কম");
    // Worked out from the layout's own keys, so the test does not depend on which keys carry ক and
    // ম.
    const std::string typed = {static_cast<char>(keycode_to_char(shared_layout().key("ক"))),
                               static_cast<char>(keycode_to_char(shared_layout().key("ম")))};
    EXPECT_EQ(answer.get_suggestions().back(), typed);
    EXPECT_EQ(answer.previously_selected_index(), 0u);
}

TEST_F(FixedSuggestions, NoTrailingWhenTheKeysTypeThemselves) {
    const Config config = suggesting(true);
    FixedMethod method(config);
    const Suggestion answer = type(method, {"1", "2"}, data, config);
    ASSERT_FALSE(answer.is_lonely());
    // English is on, yet the list has one entry: typed text equal to the word is not offered a
    // second time.
    EXPECT_EQ(answer.get_suggestions(), std::vector<std::string>{"12"});
}

TEST_F(FixedSuggestions, NoTrailingWithoutEnglish) {
    const Config config = suggesting(false);
    FixedMethod method(config);
    const Suggestion answer = type(method, {"ক", "ম"}, data, config);
    // The built-in emoji of a word may follow it; the typed keys may not.
    EXPECT_EQ(answer.get_suggestions().front(), "কম");
    const std::string typed = {static_cast<char>(keycode_to_char(shared_layout().key("ক"))),
                               static_cast<char>(keycode_to_char(shared_layout().key("ম")))};
    const auto& all = answer.get_suggestions();
    // Searches the whole list and not just its end, so the typed keys may not turn up at any
    // position.
    EXPECT_EQ(std::find(all.begin(), all.end(), typed), all.end());
}

TEST_F(FixedSuggestions, UnmappedKeyReoffersTheListAndKeepsTyped) {
    const Config config = suggesting(true);
    FixedMethod method(config);
    const Suggestion before = type(method, {"ক"}, data, config);
    // "~" has no text in this layout, so the answer must be rebuilt from the state that ক left
    // behind.
    const Suggestion again = method.get_suggestion(keycode_for_char('~'), 0, 0, data, config);
    ASSERT_FALSE(again.is_lonely());
    EXPECT_EQ(again.get_suggestions(), before.get_suggestions());
    // "~" was not recorded: the trailing typed text is still one key long.
    EXPECT_EQ(type(method, {"ম"}, data, config).get_suggestions().back().size(), 2u);
}

// Smart quotes are not set here, so the test relies on their default in Config. The auxiliary text
// keeps the straight quote as typed, while the candidate gets the curly one.
TEST_F(FixedSuggestions, PunctuationIsKeptAroundTheWordWithSmartQuotes) {
    const Config config = suggesting(false);
    FixedMethod method(config);
    const Suggestion answer = type(method, {"\"", "ক", "ম", "."}, data, config);
    EXPECT_EQ(answer.get_auxiliary_text(), "\"কম.");
    EXPECT_EQ(answer.get_suggestions().front(), "\u201Cকম.");
}

TEST_F(FixedSuggestions, BackspaceRebuildsTheList) {
    const Config config = suggesting(false);
    FixedMethod method(config);
    type(method, {"ক", "ম"}, data, config);
    // The list must be built again for the shorter word, not kept from কম.
    const Suggestion answer = method.backspace_event(false, data, config);
    ASSERT_FALSE(answer.is_lonely());
    EXPECT_EQ(answer.get_suggestions().front(), "ক");
}

TEST_F(FixedSuggestions, CompletesTheWordFromTheWordList) {
    const Config config = suggesting(true);
    FixedMethod method(config);
    const Suggestion answer = type(method, {"ক", "র"}, data, config);
    const auto& candidates = answer.get_suggestions();
    // Three entries are the least that cover the word, one completion and the typed keys; the
    // iterator range below relies on that size.
    ASSERT_GE(candidates.size(), 3u);
    EXPECT_LE(candidates.size(), 9u);
    EXPECT_EQ(candidates.front(), "কর");
    const std::string typed = {keycode_to_char(shared_layout().key("ক")),
                               keycode_to_char(shared_layout().key("র"))};
    EXPECT_EQ(candidates.back(), typed);  // the typed keys stand last
    // Completions of a short word add one letter: all at distance 1, so they
    // stay in ascending order.
    const std::vector<std::string> completions(candidates.begin() + 1, candidates.end() - 1);
    EXPECT_TRUE(std::is_sorted(completions.begin(), completions.end()));
    for (const auto& word : completions) {
        EXPECT_TRUE(word.starts_with("কর")) << word;
        // কর has two characters, so a completion that adds one letter has three.
        EXPECT_EQ(utf8::length(word), 3u) << word;
    }
}

TEST_F(FixedSuggestions, TraditionalKarAppliesToCompletions) {
    Config config = suggesting(false);
    config.set_fixed_traditional_kar(true);
    FixedMethod method(config);
    const Suggestion answer = type(method, {"ক", "ু"}, data, config);
    const auto& candidates = answer.get_suggestions();
    // At least one completion must follow the typed word, or the loop would check only the word
    // itself.
    ASSERT_GE(candidates.size(), 2u);
    // The ZWNJ must stand between ক and ু in completions too, although they come from the word
    // list and not from the keys.
    for (const auto& word : candidates) EXPECT_TRUE(word.starts_with("ক\u200Cু")) << word;
}

TEST_F(FixedSuggestions, EmojiForTheWordButNotInBijoy) {
    // Looked up and not written out, so the test follows the emoji tables if their choice changes.
    const auto emoji = data.get_emoji_by_bengali("কম");
    ASSERT_TRUE(emoji && !emoji->empty()) << "the built-in tables name an emoji for কম";
    Config config = suggesting(false);
    FixedMethod method(config);
    // Copied by value, because the Suggestion is a temporary that is gone after this statement.
    const auto with = type(method, {"ক", "ম"}, data, config).get_suggestions();
    EXPECT_NE(std::find(with.begin(), with.end(), std::string(emoji->front())), with.end());

    config.set_ansi_encoding(true);
    // Ends the first word; otherwise the next keys would be added to কম.
    method.finish_input_session();
    const Suggestion bijoy = type(method, {"ক", "ম"}, data, config);
    const auto& without = bijoy.get_suggestions();
    EXPECT_EQ(std::find(without.begin(), without.end(), std::string(emoji->front())),
              without.end());
    EXPECT_EQ(bijoy.get_pre_edit_text(0), "Kg");
}

// Needs its own layout, because shared_layout() has no keys for ":" and ")".
TEST_F(FixedSuggestions, EmoticonOfTheTypedKeys) {
    const auto emoji = data.get_emoji_by_emoticon(":)");
    ASSERT_TRUE(emoji) << "the built-in tables know :)";
    // The j delimiter is needed because the JSON contains )" itself, which would end a plain raw
    // string early.
    const TempFile file(R"j({"layout": {"Key_Colon_Normal": ":", "Key_ParenRight_Normal": ")"}})j");
    Config config;
    ASSERT_TRUE(config.set_layout_file_path(file.path()));
    config.set_fixed_suggestion(true);
    FixedMethod method(config);
    method.get_suggestion(keycode_for_char(':'), 0, 0, data, config);
    const Suggestion answer = method.get_suggestion(keycode_for_char(')'), 0, 0, data, config);
    // The typed text comes first and its emoji second, with no further copy of the typed keys at
    // the end.
    EXPECT_EQ(answer.get_suggestions(), (std::vector<std::string>{":)", std::string(*emoji)}));
}

// Layout files that cannot be used give a method whose keys produce nothing.
TEST(FixedMalformedLayout, KeysProduceNothing) {
    // Builds 30001 entries of well-formed JSON. Each looped entry ends in a comma, so the last one
    // closes the object; its value is a number, which gives the k key no text.
    std::string huge = R"({"layout": {)";
    for (int i = 0; i < 30000; ++i) huge += "\"Key_" + std::to_string(i) + "_Normal\": \"x\",";
    huge += R"("Key_k_Normal": 5}})";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"not json", "Key_k_Normal = ক"},
        {"layout an array", R"({"layout": ["ক"]})"},
        {"a numeric value", R"({"layout": {"Key_k_Normal": 1}})"},
        {"empty file", ""},
        {"no layout member", R"({"name": "x"})"},
        {"layout null", R"({"layout": null})"},
        {"document an array", R"([{"layout": {"Key_k_Normal": "ক"}}])"},
        {"invalid utf-8", "{\"layout\": {\"Key_k_Normal\": \"\xE0\xA6\"}}"},
        {"huge", huge},
        {"deeply nested", std::string(10000, '[') + std::string(10000, ']')},
    };
    const Data data;
    for (const auto& [name, content] : files) {
        // Lives for the whole iteration, so the file exists both when the path is set and when the
        // method is used.
        const TempFile file(content);
        Config config;
        // The setter accepts the path since the file exists; that its content is unusable must
        // show only as keys without text.
        ASSERT_TRUE(config.set_layout_file_path(file.path())) << name;
        FixedMethod method(config);
        EXPECT_TRUE(method.get_suggestion(keycode_for_char('k'), 0, 0, data, config).is_empty())
            << name;
        // A key that produces nothing must not open a session either.
        EXPECT_FALSE(method.ongoing_input_session()) << name;
    }
}

TEST(FixedMalformedLayout, MissingOrDirectoryPathProducesNothing) {
    const Data data;
    // Used only to get a directory that is sure to exist; its content plays no part.
    const TempFile file("{}");
    Config config;
    ASSERT_TRUE(
        config.set_layout_file_path(std::filesystem::path(file.path()).parent_path().string()));
    FixedMethod from_directory(config);
    EXPECT_TRUE(
        from_directory.get_suggestion(keycode_for_char('k'), 0, 0, data, config).is_empty());
    // A default Config, on which no layout path was set, must behave like an unusable file.
    FixedMethod from_default(Config{});
    EXPECT_TRUE(
        from_default.get_suggestion(keycode_for_char('k'), 0, 0, data, Config{}).is_empty());
}

}  // namespace
}  // namespace zorel
