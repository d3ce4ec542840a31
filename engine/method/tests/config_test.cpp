// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/method/config.h"

#include "engine/tests/core_test_support.h"

#include <gtest/gtest.h>

namespace zorel {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// Checks the defaults of Config, which paths its setters accept, the file paths it derives from
// its directories, how the user data directory follows the environment, and how a layout file is
// read. Tests that need files create them in a TempDir and pass their paths to the setters, which
// refuse missing ones. Table-driven cases name themselves through SCOPED_TRACE, so a failure shows
// which row it came from.
TEST(Config, DefaultsHaveOnlySmartQuoteOn) {
    const Config config;
    EXPECT_TRUE(config.get_smart_quote());
    const bool others[] = {
        config.get_suggestion_include_english(),
        config.get_phonetic_suggestion(),
        config.get_fixed_suggestion(),
        config.get_fixed_auto_vowel(),
        config.get_fixed_auto_chandra(),
        config.get_fixed_traditional_kar(),
        config.get_fixed_old_reph(),
        config.get_fixed_numpad(),
        config.get_fixed_old_kar_order(),
        config.get_ansi_encoding(),
    };
    for (bool on : others) EXPECT_FALSE(on);
    EXPECT_EQ(config.get_layout_file_path(), "");
    EXPECT_EQ(config.get_database_dir(), "");
    // The default user directory depends on the environment, so it is compared with the function's
    // result and not with a fixed string.
    EXPECT_EQ(config.get_user_dir(), get_user_data_dir());
}

// A setter returns whether it took the path, and a refused path leaves the earlier value in place.
// Each refusal is therefore followed by a read of the old value.
TEST(Config, PathSettersStoreOnlyWhatExists) {
    TempDir dir;
    const std::string layout = dir.file("layout.json");
    write_file(layout, "{}");
    // Only named, never created, so it stands for a path that doesn't exist.
    const std::string missing = dir.file("missing");

    Config config;
    EXPECT_TRUE(config.set_layout_file_path("tenvo_phonetic"));  // never checked on disk
    EXPECT_TRUE(config.is_phonetic());
    EXPECT_FALSE(config.set_layout_file_path(missing));
    EXPECT_FALSE(config.set_layout_file_path(""));
    EXPECT_EQ(config.get_layout_file_path(), "tenvo_phonetic");
    EXPECT_FALSE(config.set_layout_file_path("tenvo_phonetic "));  // whole-string match only
    // A real file replaces the built-in name, and is_phonetic() turns false with it.
    EXPECT_TRUE(config.set_layout_file_path(layout));
    EXPECT_FALSE(config.is_phonetic());

    ASSERT_TRUE(config.set_user_dir(dir.path().string()));
    EXPECT_FALSE(config.set_user_dir(missing));
    EXPECT_EQ(config.get_user_dir(), dir.path().string());

    ASSERT_TRUE(config.set_database_dir(dir.path().string()));
    EXPECT_FALSE(config.set_database_dir(missing));
    EXPECT_EQ(config.get_database_dir(), dir.path().string());
}

TEST(Config, DerivedPathsJoinTheDirectory) {
    TempDir dir;
    Config config;
    // One directory is given with a trailing slash and the other without; both must yield paths
    // with exactly one separator.
    ASSERT_TRUE(config.set_user_dir(dir.path().string() + "/"));
    ASSERT_TRUE(config.set_database_dir(dir.path().string()));
    const std::string base = dir.path().string() + "/";
    EXPECT_EQ(config.get_user_phonetic_selection_data(),
              base + "phonetic-candidate-selection.json");
    EXPECT_EQ(config.get_user_phonetic_autocorrect(), base + "autocorrect.json");
    // Both directories are the same here, so this path coincides with the user autocorrect path
    // above.
    EXPECT_EQ(config.get_autocorrect_data(), base + "autocorrect.json");
    EXPECT_EQ(config.get_suffix_data_path(), base + "suffix.json");
}

// The order is XDG_DATA_HOME, then HOME, then localappdata, and the result is empty when none is
// usable.
TEST(Config, UserDataDirFollowsTheEnvironment) {
    const std::optional<std::string> unset;
    // An XDG value that is empty, relative or not valid UTF-8 is passed over in favour of HOME,
    // and an empty HOME in favour of localappdata.
    const struct {
        std::optional<std::string> xdg, home, local;
        std::string expected;
    } cases[] = {
        {"/x", "/Users/a", "C:\\L", "/x/mukharo-keyboard"},
        {unset, "/Users/a", "C:\\L", "/Users/a/.local/share/mukharo-keyboard"},
        {unset, unset, "C:\\L", "C:\\L\\Mukharo"},
        {"", "/Users/a", unset, "/Users/a/.local/share/mukharo-keyboard"},     // empty = unset
        {"rel", "/Users/a", unset, "/Users/a/.local/share/mukharo-keyboard"},  // relative: ignored
        {unset, "", "C:\\L", "C:\\L\\Mukharo"},
        {"/x/", unset, unset, "/x//mukharo-keyboard"},  // appended as text
        {"/bad\xff", "/Users/a", unset, "/Users/a/.local/share/mukharo-keyboard"},
        {unset, unset, unset, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // All three variables are set or unset in every case, so values from the machine running
        // the test can't affect the result.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        ScopedEnv local("localappdata", c.local);
        EXPECT_EQ(get_user_data_dir(), c.expected);
    }
}

// Two outcomes are kept apart: text that can't be read or parsed gives nullopt, while valid JSON
// without a "layout" member, even an array, gives a JSON null.
TEST(Config, GetLayoutReadsTheLayoutMember) {
    TempDir dir;
    const struct {
        const char* name;
        const char* content;  // nullptr: no file
        std::optional<nlohmann::json> expected;
    } cases[] = {
        {"good", R"({"name":"x","layout":{"a":"\u0986"}})", nlohmann::json{{"a", "আ"}}},
        {"no-member", R"({"name":"x"})", nlohmann::json()},
        {"array", R"([1,2])", nlohmann::json()},
        {"not-json", "layout: a", std::nullopt},
        {"truncated", R"({"layout":{"a":)", std::nullopt},
        {"bad-utf8", "{\"layout\":{\"a\":\"\xc3\"}}", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        write_file(path, c.content);
        Config config;
        ASSERT_TRUE(config.set_layout_file_path(path));
        EXPECT_EQ(config.get_layout(), c.expected);
    }

    // Nesting no layout has is refused before it is built: a million levels
    // once overflowed the stack. A little nesting in other members is fine.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::string deep = dir.file("deep");
    // Every bracket is closed, so this is well-formed JSON and depth is the only reason to refuse
    // it.
    write_file(deep, R"({"layout":)" + nested(1000000) + "}");
    const std::string shallow = dir.file("shallow");
    // The nested member comes before "layout", so the reader must get past 20 levels and still
    // find the layout.
    write_file(shallow, R"({"about":)" + nested(20) + R"(,"layout":{"a":"আ"}})");
    for (const auto& [path, expected] :
         {std::pair{deep, std::optional<nlohmann::json>()},
          std::pair{shallow, std::optional(nlohmann::json{{"a", "আ"}})}}) {
        Config config;
        ASSERT_TRUE(config.set_layout_file_path(path));
        EXPECT_EQ(config.get_layout(), expected) << path;
    }

    // The setter asks only that the path exists, so a directory is accepted and the failure
    // appears when the layout is read.
    Config config;
    ASSERT_TRUE(config.set_layout_file_path(dir.path().string()));  // a directory: unreadable
    EXPECT_EQ(config.get_layout(), std::nullopt);
    // The built-in name is accepted without a file behind it, so there is no layout to return.
    ASSERT_TRUE(config.set_layout_file_path("tenvo_phonetic"));
    EXPECT_EQ(config.get_layout(), std::nullopt);
}

}  // namespace
}  // namespace zorel
