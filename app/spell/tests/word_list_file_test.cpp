// SPDX-License-Identifier: GPL-3.0-or-later
// Loading of the word list: the shape check, and a working (empty) checker
// with the right log lines whenever a file cannot be used.
#include "app/spell/word_list_file.h"

#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kolmira {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::CapturedLog;

// Gives each test a directory of its own, made before the body runs and deleted with its contents
// afterwards.
class WordListFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs side by side apart, and the test's name keeps tests within one
        // run apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("kolmira-spell-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Binary mode keeps the bytes as given, bad UTF-8 included. The stream is a temporary that
    // closes at the end of its statement, so the content is on disk before the path is returned.
    std::string write(const std::string& content) {
        const auto path = (dir_ / "dictionary.json").string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::filesystem::path dir_;
};

// One way for a file to be unusable, with the text its log line and load error must contain.
struct UnusableFile {
    const char* name;
    const char* content;  // nullptr: no file at all
    const char* reason;
};

TEST_F(WordListFileTest, UnusableFilesLeaveAWorkingEmptyChecker) {
    const UnusableFile cases[] = {
        {"missing", nullptr, "cannot open: No such file"},
        {"empty", "", "not JSON"},
        {"not JSON", "words: আমি", "not JSON"},
        {"truncated", R"({"a": ["আমি")", "not JSON"},
        {"top-level array", R"(["আমি"])", "wrong shape"},
        {"member is a string", R"({"a": "আমি"})", "wrong shape"},
        {"member is an object", R"({"a": {"b": ["আমি"]}})", "wrong shape"},
        {"number in an array", R"({"a": ["আমি", 3]})", "wrong shape"},
        {"null in an array", R"({"a": [null]})", "wrong shape"},
        {"nested array", R"({"a": [["আমি"]]})", "wrong shape"},
        {"one good and one bad member", R"({"a": ["আমি"], "b": [true]})", "wrong shape"},
        {"bad UTF-8", "{\"a\": [\"\xff\xfe\"]}", "not JSON"},
        {"lone surrogate escape", R"({"a": ["\ud800"]})", "not JSON"},
    };
    // The cases share one directory, so each must leave it without a dictionary.json for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            c.content ? write(c.content) : (dir_ / "no-such-file.json").string();
        // Must come before the checker, whose constructor already writes the lines examined below.
        CapturedLog log;
        KolmiraSpellServerDelegate checker(path);
        // An assertion rather than an expectation, because the lines are indexed next and a
        // shorter log would be read past its end.
        ASSERT_EQ(log.lines.size(), 3u);
        EXPECT_THAT(log.lines[0], HasSubstr(c.reason));
        // The checker got only a path, so this line carries a default name and not the temporary
        // path.
        EXPECT_EQ(log.lines[1], "Kolmira SpellServer: failed to load data/dictionary.json");
        EXPECT_EQ(log.lines[2], "Kolmira SpellServer: loaded 0 words");
        EXPECT_FALSE(checker.loaded());
        // The reason names the file actually read, whatever the log calls it.
        EXPECT_THAT(checker.loadError(), ::testing::StartsWith(path + ": "));
        EXPECT_THAT(checker.loadError(), HasSubstr(c.reason));
        EXPECT_FALSE(checker.isCorrect("আমি"));
        // A word without Bengali letters passes even with no list, while the Bengali word above is
        // refused and gets no guesses.
        EXPECT_TRUE(checker.isCorrect("hello"));
        EXPECT_TRUE(checker.suggestGuesses("আমি").empty());
        // In the case without a file there is nothing to remove; the call then returns false and
        // does not throw.
        std::filesystem::remove(dir_ / "dictionary.json");
    }
}

TEST_F(WordListFileTest, OversizedFileIsRefusedWithoutReadingIt) {
    const std::string path = write("");
    // The size is 52,428,800 bytes, all zero. Expecting the limit as the reason, and not "not
    // JSON", shows that the size is judged before the content.
    std::filesystem::resize_file(path, 50u * 1024 * 1024);  // sparse: costs no disk
    CapturedLog log;
    KolmiraSpellServerDelegate checker(path);
    EXPECT_THAT(log.lines, ElementsAre(HasSubstr("more than the limit"),
                                       "Kolmira SpellServer: failed to load data/dictionary.json",
                                       "Kolmira SpellServer: loaded 0 words"));
    EXPECT_FALSE(checker.isCorrect("আমি"));
}

TEST_F(WordListFileTest, WordsAreTheUnionOfAllArrays) {
    // Member names mean nothing; repeats, and canonically equivalent
    // spellings (ো as one code point or as ে + া), count once.
    const std::string path = write(R"({"x": ["আমি", "বোন", "গান"], "y": ["গান", "\u09ac\u09c7\u09be\u09a8"], "z": []})");
    CapturedLog log;
    KolmiraSpellServerDelegate checker(path, "data/dictionary.json");
    // Five entries make three words: গান stands in both arrays, and the escaped spelling of বোন
    // equals the one in the first array after normalisation. The single line also shows that no
    // failure was logged.
    EXPECT_THAT(log.lines, ElementsAre("Kolmira SpellServer: loaded 3 words"));
    EXPECT_TRUE(checker.loaded());
    EXPECT_TRUE(checker.isCorrect("গান"));
    EXPECT_TRUE(checker.isCorrect("বোন"));
    EXPECT_TRUE(checker.isCorrect("\u09ac\u09c7\u09be\u09a8"));
}

TEST_F(WordListFileTest, EmptyObjectIsAValidEmptyList) {
    CapturedLog log;
    KolmiraSpellServerDelegate checker(write("{}"));
    EXPECT_THAT(log.lines, ElementsAre("Kolmira SpellServer: loaded 0 words"));
    // Zero words alone do not mean failure: the count line is the same as for an unusable file,
    // and only this flag and the absent failure lines tell the two apart.
    EXPECT_TRUE(checker.loaded());
}

TEST_F(WordListFileTest, FailureLineNamesTheFileItWasAskedFor) {
    CapturedLog log;
    KolmiraSpellServerDelegate checker((dir_ / "other.json").string(), "other.json");
    // Contains rather than a full match, since the reason and the word count are logged as well.
    EXPECT_THAT(log.lines, ::testing::Contains("Kolmira SpellServer: failed to load other.json"));
}

}  // namespace
}  // namespace kolmira
