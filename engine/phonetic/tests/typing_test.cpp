// SPDX-License-Identifier: GPL-3.0-or-later
// Typing through a context with the built-in tables: the lists a user sees.
#include "engine/interface/context.h"
#include "engine/method/keycodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zorel {
namespace {

using ::testing::Contains;
using ::testing::IsSupersetOf;

// Runs each test against the real dictionary with a user directory of its own, so no remembered
// choice can change another test's list. The process id and test name keep parallel runs apart.
class Typing : public ::testing::Test {
protected:
    Typing() {
        dir_ = std::filesystem::temp_directory_path() /
               ("kolmira-typing-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        config_.set_layout_file_path("tenvo_phonetic");
        config_.set_user_dir(dir_.string());
        config_.set_phonetic_suggestion(true);
        config_.set_suggestion_include_english(true);
        // Created last, once every setting is in the config.
        context_ = TypingContext::new_with_config(config_);
    }
    ~Typing() override { std::filesystem::remove_all(dir_); }

    // Returns the list after the last key. Keys join the word under way, so a test must commit or
    // finish before it starts another.
    Suggestion type(std::string_view keys) {
        Suggestion last;
        for (char c : keys) last = context_->get_suggestion_for_key(keycode_for_char(c), 0, 0);
        return last;
    }

    std::filesystem::path dir_;
    Config config_;
    std::unique_ptr<TypingContext> context_;
};

TEST_F(Typing, WordGivesDictionaryWordsThenTheTypedText) {
    Suggestion s = type("ami");
    ASSERT_FALSE(s.is_lonely());
    EXPECT_EQ(s.get_suggestions().front(), "আমি");
    EXPECT_THAT(s.get_suggestions(), Contains("অমি"));
    EXPECT_EQ(s.get_suggestions().back(), "ami");
    EXPECT_EQ(s.get_auxiliary_text(), "ami");
}

// The keys pass through "kotha" on the way, and each dictionary word found for that root is joined
// with the ending typed after it.
TEST_F(Typing, SuffixedFormsOfTheRootTypedBefore) {
    Suggestion s = type("kothagulo");
    ASSERT_FALSE(s.is_lonely());
    EXPECT_THAT(s.get_suggestions(), IsSupersetOf({"কথাগুলো", "কোথাগুলো"}));
}

TEST_F(Typing, EmoticonComesBeforeItsConversion) {
    Suggestion s = type(":)");
    ASSERT_FALSE(s.is_lonely());
    // Guards the access to index 1 below.
    ASSERT_GE(s.len(), 2u);
    EXPECT_EQ(s.get_suggestions()[0], "😃");
    EXPECT_EQ(s.get_suggestions()[1], ":)");
}

TEST_F(Typing, CommittedChoiceIsRememberedForTheWordAndItsSuffixedForm) {
    Suggestion s = type("kotha");
    const auto& list = s.get_suggestions();
    // Searched by text, as the position depends on the dictionary.
    auto it = std::find(list.begin(), list.end(), "কোথা");
    ASSERT_NE(it, list.end());
    context_->candidate_committed(static_cast<std::size_t>(it - list.begin()));
    Suggestion again = type("kotha");
    EXPECT_EQ(again.get_suggestions()[again.previously_selected_index()], "কোথা");
    // Drops the second "kotha" uncommitted, or "kothay" would be added to it.
    context_->finish_input_session();
    // "kothay" was never committed itself; its highlight follows from the choice stored for
    // "kotha".
    Suggestion suffixed = type("kothay");
    EXPECT_EQ(suffixed.get_suggestions()[suffixed.previously_selected_index()], "কোথায়");
}

}  // namespace
}  // namespace zorel
