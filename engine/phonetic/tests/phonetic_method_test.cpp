// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/phonetic/method.h"

#include "engine/interface/context.h"
#include "engine/parser/parser.h"
#include "engine/tests/core_test_support.h"
#include "engine/text/punctuation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>

namespace zorel {
namespace {

using testing::key;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

namespace fs = std::filesystem;

// A phonetic method over a private user directory, driven key by key.
class PhoneticMethodTest : public ::testing::Test {
protected:
    // The directory and switches are set before a test builds its method, because the method loads
    // the user's files when it is constructed from `config`. The checks are EXPECT since a gtest
    // ASSERT cannot return from a constructor.
    PhoneticMethodTest() {
        EXPECT_TRUE(config.set_layout_file_path("tenvo_phonetic"));
        EXPECT_TRUE(config.set_user_dir(dir.path().string()));
        config.set_phonetic_suggestion(true);
        config.set_suggestion_include_english(true);
    }

    // Sends one key at a time and keeps only the suggestion after the last. The buffer is not
    // cleared first, so the text joins a word still under way. Empty text sends nothing and gives
    // a default Suggestion. `selection` goes along with every key as the highlighted index.
    Suggestion type(PhoneticMethod& method, std::string_view text, std::uint8_t selection = 0) {
        Suggestion last;
        for (char c : text) last = method.get_suggestion(key(c), 0, selection, data, config);
        return last;
    }

    // Types `text` and commits the typed Roman text itself, which the list
    // always ends with when English is included.
    void commit_english(PhoneticMethod& method, std::string_view text) {
        // A failed ASSERT leaves only this helper, and the calling test runs on. The last index is
        // used because committing index 0 with no earlier choice records nothing.
        const Suggestion s = type(method, text);
        ASSERT_FALSE(s.is_lonely());
        ASSERT_EQ(s.get_suggestions().back(), text);
        method.candidate_committed(s.len() - 1, config);
    }

    std::string selection_path() const { return config.get_user_phonetic_selection_data(); }
    std::string autocorrect_path() const { return config.get_user_phonetic_autocorrect(); }

    // The remembered choices on disk: the table file with its journal.
    std::optional<nlohmann::json> selection_file() const {
        // No value means that the table file itself is absent, whatever the journal holds. A table
        // without entries gives an empty object instead.
        if (!fs::exists(selection_path())) return std::nullopt;
        nlohmann::json merged = nlohmann::json::object();
        for (const auto& [key, value] : load_journaled_table(selection_path())) merged[key] = value;
        return merged;
    }

    // Files in the user directory whose names start with `prefix`.
    std::vector<std::string> files_starting(std::string_view prefix) const {
        // A directory is listed in no fixed order, so callers check the count before they use the
        // first name.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix)) names.push_back(name);
        }
        return names;
    }

    // Declared first, so the directory exists before the other members and outlives them.
    TempDir dir;
    Config config;
    Data data;
};

// Plain backspace drops one character, so "amar" leaves "ama" and a list for it. With ctrl the
// whole buffer goes. Once nothing is left, or nothing was there, the empty suggestion comes back
// and the session is over.
TEST_F(PhoneticMethodTest, BackspaceCases) {
    const struct {
        const char* typed;
        bool ctrl;
        bool empty;        // the empty suggestion comes back
        const char* left;  // the buffer afterwards
    } cases[] = {
        {"", false, true, ""},  {"", true, true, ""},          {"amar", true, true, ""},
        {"a", false, true, ""}, {"amar", false, false, "ama"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.ctrl ? " ctrl" : ""));
        config.set_ansi_encoding(true);  // the empty suggestion ignores it
        // A new method for each case, so that no buffer carries over from the case before.
        PhoneticMethod method(config);
        type(method, c.typed);
        const Suggestion s = method.backspace_event(c.ctrl, data, config);
        EXPECT_EQ(method.buffer(), c.left);
        // A session is under way exactly while the buffer holds text, hence the test for the
        // terminating zero.
        EXPECT_EQ(method.ongoing_input_session(), *c.left != '\0');
        if (c.empty) {
            EXPECT_TRUE(s.is_lonely());
            EXPECT_TRUE(s.is_empty());
            EXPECT_FALSE(s.get_ansi());
        } else {
            ASSERT_FALSE(s.is_lonely());
            // The auxiliary text is the remaining Roman buffer, not its conversion.
            EXPECT_EQ(s.get_auxiliary_text(), c.left);
        }
    }
}

// The front end passes the highlighted index, here 2, with each key. Punctuation that can end a
// word must hand that index back, or typing "," after "ami" would jump to another candidate. Other
// keys let the builder pick the highlight anew.
TEST_F(PhoneticMethodTest, WordEndingPunctuationKeepsTheHighlightedCandidate) {
    const std::string keeping = "!\"'),-.:;?]_}";
    // 33 to 126 are the printable ASCII characters without the space, so letters, digits and the
    // remaining symbols are checked as well.
    for (char c = 33; c < 127; ++c) {
        SCOPED_TRACE(std::string(1, c));
        PhoneticMethod method(config);
        type(method, "ami");
        const Suggestion s = method.get_suggestion(key(c), 0, 2, data, config);
        ASSERT_FALSE(s.is_lonely());
        const bool keeps = keeping.find(c) != std::string::npos;
        // Nothing is remembered, so the builder's own index is 0.
        EXPECT_EQ(s.previously_selected_index(), keeps ? 2u : 0u);
    }
}

TEST_F(PhoneticMethodTest, WithoutSuggestionsEveryKeyIsLonelyAndNothingIsWritten) {
    config.set_phonetic_suggestion(false);
    PhoneticMethod method(config);
    // Only the last character of each entry is typed, so the buffer grows by one key per round:
    // "a", "am", "ami", "ami,".
    for (std::string_view typed : {"a", "am", "ami", "ami,"}) {
        const Suggestion s = method.get_suggestion(key(typed.back()), 0, 0, data, config);
        ASSERT_TRUE(s.is_lonely());
        // Asking again without a key must give the same text, as create_suggestion works from the
        // buffer and leaves it unchanged.
        EXPECT_EQ(s.get_lonely_suggestion(),
                  method.create_suggestion(data, config).get_lonely_suggestion());
    }
    EXPECT_EQ(method.buffer(), "ami,");
    // There is no list to index here, so the commit just ends the session. Index 1 is used since
    // index 0 would go unrecorded even with a list.
    method.candidate_committed(1, config);
    EXPECT_FALSE(method.ongoing_input_session());
    EXPECT_FALSE(fs::exists(selection_path()));
}

TEST_F(PhoneticMethodTest, LonelyTextConvertsWordAndPunctuationApart) {
    config.set_phonetic_suggestion(false);
    PhoneticMethod method(config);
    const Parser& parser = Parser::phonetic();
    const Suggestion s = type(method, "\"ami,");
    // The expected text joins three separate conversions: the opening quote, the word "ami" and
    // the comma after it.
    EXPECT_EQ(s.get_lonely_suggestion(),
              parser.convert("\"") + parser.convert("ami") + parser.convert(","));
}

// Index 0 is what the user gets anyway, so it is stored only when it replaces an earlier choice.
// RememberedChoiceIsOfferedAndNotRewritten covers that other case.
TEST_F(PhoneticMethodTest, CommittingTheFirstCandidateWithoutEarlierChoiceWritesNothing) {
    PhoneticMethod method(config);
    type(method, "kotha");
    method.candidate_committed(0, config);
    EXPECT_FALSE(method.ongoing_input_session());
    EXPECT_FALSE(fs::exists(selection_path()));
    EXPECT_TRUE(method.selections().empty());
}

// One real choice is stored first, so that the later commits would show up as a second entry or a
// changed count. An index outside the list records nothing but still ends the session.
TEST_F(PhoneticMethodTest, CommitWithoutAListRecordsNothing) {
    PhoneticMethod method(config);
    commit_english(method, "kotha");
    ASSERT_EQ(method.selections().size(), 1u);
    method.candidate_committed(1, config);   // again, nothing typed: the list is stale
    method.candidate_committed(99, config);  // outside the list
    type(method, "boi");
    // Unlike the two commits above, this one has a current list, so it is the index alone that
    // rules it out.
    method.candidate_committed(99, config);
    EXPECT_EQ(method.selections().size(), 1u);
    EXPECT_EQ(selection_file()->size(), 1u);
    EXPECT_FALSE(method.ongoing_input_session());
}

TEST_F(PhoneticMethodTest, CommitStoresTheWordPartsAndCreatesTheFile) {
    PhoneticMethod method(config);
    commit_english(method, "kotha,");
    EXPECT_FALSE(method.ongoing_input_session());
    // The key is the bare word "kotha" without its comma, and the value is likewise the word part
    // of the chosen candidate. The choice therefore applies whatever punctuation follows the word
    // later.
    const std::string stored = std::string(SplittedString::split("kotha,", true).word());
    EXPECT_EQ(method.selections().at("kotha"), stored);
    const auto text = read_file(selection_path());
    ASSERT_TRUE(text);
    // A braced list of pairs that start with a string becomes a JSON object, here one with a
    // single key.
    EXPECT_EQ(*text, nlohmann::json({{"kotha", stored}}).dump());  // compact
    EXPECT_TRUE(files_starting("phonetic-candidate-selection.json.tmp").empty());

    // A new method reads the choice back.
    EXPECT_EQ(PhoneticMethod(config).selections().at("kotha"), stored);
}

// Covers both sides of the rule on rewriting: the same choice again leaves the file alone, while a
// different one is recorded even at index 0, because an earlier choice exists to be replaced.
TEST_F(PhoneticMethodTest, RememberedChoiceIsOfferedAndNotRewritten) {
    write_file(selection_path(), R"({"kotha":"kotha"})");
    const auto before = fs::last_write_time(selection_path());
    PhoneticMethod method(config);
    const Suggestion s = type(method, "kotha");
    ASSERT_FALSE(s.is_lonely());
    ASSERT_GT(s.len(), 1u);
    EXPECT_EQ(s.get_suggestions()[s.previously_selected_index()], "kotha");
    // If the remembered word stood at index 0, the check above would pass without any memory, so
    // the index must differ.
    EXPECT_NE(s.previously_selected_index(), 0u);

    // Committing the remembered candidate changes nothing on disk.
    fs::last_write_time(selection_path(), before - std::chrono::seconds(10));
    // Read back rather than computed, as the file system may round the time it stores. The ten
    // seconds make a rewrite visible even where timestamps are coarse.
    const auto aged = fs::last_write_time(selection_path());
    method.candidate_committed(s.previously_selected_index(), config);
    EXPECT_EQ(fs::last_write_time(selection_path()), aged);

    // Choosing the first candidate instead is a new choice, and is recorded.
    const Suggestion again = type(method, "kotha");
    method.candidate_committed(0, config);
    // The table holds only the word part, so the candidate is split before the comparison.
    const std::string first(SplittedString::split(again.get_suggestions()[0], true).word());
    EXPECT_EQ(selection_file(), nlohmann::json({{"kotha", first}}));
}

TEST_F(PhoneticMethodTest, SelectionFileIsReplacedNotRewrittenInPlace) {
    write_file(selection_path(), R"({"ami":"আমি"})");
    const std::string link = dir.file("old-selections");
    // A hard link is a second name for the same file content. Renaming a new file over the first
    // name leaves the link with the old content.
    fs::create_hard_link(selection_path(), link);
    PhoneticMethod method(config);
    commit_english(method, "kotha");
    // Truncating in place would have changed the content behind the link too.
    EXPECT_EQ(read_file(link), R"({"ami":"আমি"})");
    const auto written = selection_file();
    ASSERT_TRUE(written);
    // The entry that was there before must survive the write of the new one.
    EXPECT_EQ((*written)["ami"], "আমি");
    EXPECT_EQ((*written)["kotha"], "kotha");
}

// Both methods are built before anything is written, so each starts with an empty table. If the
// second saved only what it knows, "kotha" would be lost; its commit has to keep the entries
// already on disk.
TEST_F(PhoneticMethodTest, TwoInstancesKeepEachOthersChoices) {
    PhoneticMethod first(config);
    PhoneticMethod second(config);
    commit_english(first, "kotha");
    commit_english(second, "boi");
    const auto written = selection_file();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), 2u);
    EXPECT_EQ((*written)["kotha"], "kotha");
    EXPECT_EQ((*written)["boi"], "boi");
}

// A damaged table is taken as a whole or not at all. In "number value" the sound entry "kotha" is
// dropped too, because "boi" is not a string. The damaged content must stay on disk under another
// name once a commit needs the path.
TEST_F(PhoneticMethodTest, MalformedUserFilesGiveEmptyTablesAndAreMovedAsideBeforeWriting) {
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"not json", "kotha = katha"},
        {"empty", ""},
        {"array", R"(["kotha"])"},
        {"number value", R"({"kotha":"x","boi":7})"},
        {"invalid utf-8", "{\"kotha\":\"\xe0\xa6\"}"},
        {"truncated", R"({"kotha":"ka)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the files set aside by the previous case, so that exactly one is expected below.
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        write_file(selection_path(), c.content);
        write_file(autocorrect_path(), c.content);

        PhoneticMethod method(config);
        EXPECT_TRUE(method.selections().empty());
        EXPECT_TRUE(method.user_autocorrect().empty());
        commit_english(method, "boi");

        const auto aside = files_starting("phonetic-candidate-selection.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read_file(dir.file(aside[0])), c.content);
        // Nothing from the damaged file is carried over; the new table holds the fresh choice
        // alone.
        EXPECT_EQ(selection_file(), nlohmann::json({{"boi", "boi"}}));
        EXPECT_EQ(read_file(autocorrect_path()), c.content);  // never written by us
    }
}

TEST_F(PhoneticMethodTest, HugeSelectionFiles) {
    nlohmann::json many = nlohmann::json::object();
    for (int i = 0; i < 20000; ++i) many["word" + std::to_string(i)] = "শব্দ" + std::to_string(i);
    write_file(selection_path(), many.dump());
    // Every entry is kept: the table has no limit on entries that this size would reach, only one
    // on the bytes of the file.
    EXPECT_EQ(PhoneticMethod(config).selections().size(), 20000u);

    // Past the size limit the file is not read at all; it is kept aside.
    fs::remove(selection_path());
    { std::ofstream(selection_path()) << "{"; }
    // One byte past the limit is the smallest size that is refused.
    fs::resize_file(selection_path(), MAX_USER_FILE_SIZE + 1);  // sparse: cheap to make
    PhoneticMethod method(config);
    EXPECT_TRUE(method.selections().empty());
    commit_english(method, "boi");
    EXPECT_EQ(files_starting("phonetic-candidate-selection.json.corrupt-").size(), 1u);
    EXPECT_EQ(selection_file(), nlohmann::json({{"boi", "boi"}}));
}

// A directory stands in for a file that exists but cannot be read. Renaming works on it too, so it
// is moved aside with its contents and the path becomes free for a new table.
TEST_F(PhoneticMethodTest, UnreadableSelectionFileIsKeptAside) {
    fs::create_directory(selection_path());  // something we cannot read as a file
    fs::create_directory(selection_path() + "/inside");
    PhoneticMethod method(config);
    EXPECT_TRUE(method.selections().empty());
    commit_english(method, "boi");
    const auto aside = files_starting("phonetic-candidate-selection.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(fs::exists(dir.path() / aside[0] / "inside"));
    EXPECT_EQ(selection_file(), nlohmann::json({{"boi", "boi"}}));
}

// A failed save must not cost the user the choice or stop typing. The choice stays in memory, and
// the error text is kept until a save succeeds.
TEST_F(PhoneticMethodTest, MissingUserDirectoryOnlyLosesTheFile) {
    fs::remove_all(dir.path());
    PhoneticMethod method(config);
    commit_english(method, "kotha");
    EXPECT_EQ(method.selections().at("kotha"), "kotha");  // still remembered in memory
    EXPECT_FALSE(type(method, "boi").is_empty());
    // The failure is there to be told, with the file and the system's reason.
    EXPECT_EQ(method.last_save_error(),
              "No such file or directory: " + selection_path() + ".journal");
    fs::create_directory(dir.path());
    // Drops the "boi" typed above. Without this the next keys would join it, and the list would
    // end with "boighor" instead of "ghor".
    method.finish_input_session();
    commit_english(method, "ghor");
    EXPECT_EQ(method.last_save_error(), "");  // a later success clears it
}

// Opening a FIFO for reading normally waits until someone opens it for writing, which would freeze
// the user's typing. Each of the three paths gets its turn as the FIFO, with the other two absent.
TEST_F(PhoneticMethodTest, FifosInPlaceOfUserFilesNeverBlockTyping) {
    for (const std::string& fifo :
         {selection_path(), selection_path() + ".journal", autocorrect_path()}) {
        SCOPED_TRACE(fifo);
        for (const std::string& file :
             {selection_path(), selection_path() + ".journal", autocorrect_path()})
            fs::remove(file);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // In a child, so that a wait for a writer to the FIFO ends in the alarm.
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(2);
            // Built inside the child, because loading already touches the files. The child leaves
            // through _exit, which runs no destructors, so the directory stays in place for the
            // parent.
            PhoneticMethod method(config);
            // A journal or autocorrect file refused is told at once, naming it.
            const bool told = fifo != selection_path();
            if (told && method.last_save_error() != "not a regular file: " + fifo) ::_exit(1);
            commit_english(method, "boi");
            method.update_engine(config);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The alarm ends the child by a signal, which makes WIFEXITED false. Exit status 1 means
        // that the expected error text was not reported.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

TEST_F(PhoneticMethodTest, ReadOnlyUserDirectoryKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    write_file(selection_path(), R"({"ami":"আমি"})");
    // Without write permission on the directory no file can be created or renamed in it, while the
    // existing table can still be read.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    PhoneticMethod method(config);
    commit_english(method, "kotha");
    // "ami" comes from the file and "kotha" from the failed save, so both are held in memory.
    EXPECT_EQ(method.selections().size(), 2u);
    EXPECT_EQ(read_file(selection_path()), R"({"ami":"আমি"})");
    EXPECT_FALSE(type(method, "boi").is_empty());
}

void set_mtime(const std::string& path, std::int64_t seconds, long nanoseconds) {
    // utimensat takes the access time first and the modification time second; only the second
    // matters to the tests.
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The steps run in order on one method, and each is judged against the time of the file loaded
// before it. A file is read only if its time is later, down to the nanosecond: 501 replaces 500,
// and a second file at 501 is ignored.
TEST_F(PhoneticMethodTest, UserAutocorrectReloadsOnlyWhenNewer) {
    write_file(autocorrect_path(), R"({"apni":"apone"})");
    set_mtime(autocorrect_path(), 1'700'000'000, 500);
    PhoneticMethod method(config);
    EXPECT_EQ(method.user_autocorrect().at("apni"), "apone");

    const struct {
        const char* content;
        std::int64_t seconds;
        long nanoseconds;
        const char* expected;  // the value for "apni" afterwards
    } steps[] = {
        {R"({"apni":"same-time"})", 1'700'000'000, 500, "apone"},  // equal: not read
        {R"({"apni":"older"})", 1'600'000'000, 0, "apone"},
        {R"({"apni":"newer-nanos"})", 1'700'000'000, 501, "newer-nanos"},
        {R"({"apni":"untouched"})", 1'700'000'000, 501, "newer-nanos"},
        {R"({"apni": broken)", 1'700'000'001, 0, "newer-nanos"},  // malformed: table stays
        {R"({"apni":"fixed"})", 1'700'000'002, 0, "fixed"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.content);
        write_file(autocorrect_path(), step.content);
        // Must follow the write, which sets the time to the present.
        set_mtime(autocorrect_path(), step.seconds, step.nanoseconds);
        method.update_engine(config);
        EXPECT_EQ(method.user_autocorrect().at("apni"), step.expected);
    }

    fs::remove(autocorrect_path());
    method.update_engine(config);
    EXPECT_EQ(method.user_autocorrect().at("apni"), "fixed");  // a deleted file changes nothing
}

// The default constructor gets no config and so has no path to load from, even though a table
// exists in the directory.
TEST_F(PhoneticMethodTest, DefaultMethodReadsNoFile) {
    write_file(selection_path(), R"({"ami":"আমি"})");
    PhoneticMethod method;
    EXPECT_TRUE(method.selections().empty());
    EXPECT_TRUE(method.buffer().empty());
}

TEST_F(PhoneticMethodTest, VeryLongInputWithoutCommit) {
    config.set_phonetic_suggestion(false);
    PhoneticMethod method(config);
    // Every key rebuilds the conversion of the whole buffer, so the text is
    // mostly a character the scheme leaves alone, to keep the test quick.
    // The unoptimised sanitizer build types a fifth of it: the cost grows
    // with the square of the length.
#if defined(__SANITIZE_ADDRESS__)
    constexpr int KEYS = 2000;
#else
    // Typing n keys converts about n*n/2 characters: some 50 million for 10000 keys, but only 2
    // million for 2000, a twenty-fifth.
    constexpr int KEYS = 10000;
#endif
    std::string typed;
    // Each hundred keys are "ami" and 97 backslashes. Position 0 is "a", which is what remains
    // after KEYS - 1 backspaces.
    for (int i = 0; i < KEYS; ++i) typed.push_back(i % 100 < 3 ? "ami"[i % 100] : '\\');
    const Suggestion s = type(method, typed);
    EXPECT_EQ(method.buffer(), typed);
    EXPECT_EQ(s.get_lonely_suggestion(), Parser::phonetic().convert(typed));
    for (int i = 0; i < KEYS - 1; ++i) method.backspace_event(false, data, config);
    EXPECT_EQ(method.buffer(), "a");
    EXPECT_TRUE(method.backspace_event(false, data, config).is_empty());
    EXPECT_FALSE(method.ongoing_input_session());
}

}  // namespace
}  // namespace zorel
