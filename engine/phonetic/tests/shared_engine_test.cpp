// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/phonetic/shared_engine.h"

#include "engine/include/zorel.h"
#include "engine/interface/context.h"
#include "engine/tests/core_test_support.h"
#include "engine/userdata/background_writer.h"
#include "engine/userdata/journaled_table.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zorel {
namespace {

using testing::TempDir;
using testing::type;

class SharedEngineTest : public ::testing::Test {
protected:
    SharedEngineTest() {
        EXPECT_TRUE(config.set_layout_file_path("tenvo_phonetic"));
        EXPECT_TRUE(config.set_user_dir(dir.path().string()));
        config.set_phonetic_suggestion(true);
        config.set_suggestion_include_english(true);
    }

    // Types `word` and commits the Roman text itself (the last candidate),
    // which no context would highlight on its own.
    static void choose_roman(TypingContext& context, std::string_view word) {
        const Suggestion s = type(context, word);
        ASSERT_EQ(s.get_suggestions().back(), word);
        context.candidate_committed(s.len() - 1);
    }

    // The candidate `context` highlights for `word`; the word is dropped.
    static std::string highlighted(TypingContext& context, std::string_view word) {
        const Suggestion s = type(context, word);
        context.finish_input_session();
        return s.get_suggestions()[s.previously_selected_index()];
    }

    TempDir dir;
    Config config;
};

TEST_F(SharedEngineTest, OneEnginePerUserDirectoryWhileAContextHoldsIt) {
    TempDir other_dir;
    Config other = config;
    ASSERT_TRUE(other.set_user_dir(other_dir.path().string()));
    auto first = SharedEngine::for_config(config);
    EXPECT_EQ(SharedEngine::for_config(config), first);
    EXPECT_NE(SharedEngine::for_config(other), first);

    // Once nobody holds it, the next context reads the files afresh.
    std::weak_ptr<SharedEngine> gone = first;
    first.reset();
    EXPECT_TRUE(gone.expired());
}

TEST_F(SharedEngineTest, AChoiceInOneContextIsHighlightedByAnAlreadyOpenOne) {
    TypingContext a(config), b(config);
    EXPECT_NE(highlighted(b, "kotha"), "kotha");  // b has typed before
    choose_roman(a, "kotha");
    EXPECT_EQ(highlighted(b, "kotha"), "kotha");

    // With casual typing the remembered word stands first.
    config.set_casual_typing(true);
    TypingContext c(config);
    const Suggestion s = type(c, "kotha");
    EXPECT_EQ(s.get_suggestions()[0], "kotha");
}

TEST_F(SharedEngineTest, ChoicesOfAnotherProcessCountFromTheNextWord) {
    TypingContext context(config);
    const Suggestion before = type(context, "kot");  // a word under way keeps its list
    // Another process writes the same files (as its own engine would).
    JournaledTable elsewhere(config.get_user_phonetic_selection_data());
    elsewhere.load();
    ASSERT_TRUE(elsewhere.record("kotha", "kotha"));
    context.finish_input_session();
    EXPECT_EQ(highlighted(context, "kotha"), "kotha");

    // Also after the other process rewrote the table whole.
    ASSERT_TRUE(elsewhere.record("boi", "boi"));
    ASSERT_TRUE(elsewhere.compact());
    EXPECT_EQ(highlighted(context, "boi"), "boi");
    EXPECT_EQ(highlighted(context, "kotha"), "kotha");
}

TEST_F(SharedEngineTest, ContextsOnManyThreadsShareOneTableAndLoseNothing) {
    constexpr int THREADS = 4;
    const std::vector<std::string> words{"kotha", "boi", "ghor", "mon", "gan", "pakhi"};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            TypingContext context(config);
            for (int round = 0; round < 20; ++round)
                for (std::size_t w = t; w < words.size(); w += THREADS)
                    choose_roman(context, words[w]);
        });
    }
    for (auto& thread : threads) thread.join();

    TypingContext reader(config);
    for (const auto& word : words) EXPECT_EQ(highlighted(reader, word), word) << word;
    const StringMap written = load_journaled_table(config.get_user_phonetic_selection_data());
    EXPECT_EQ(written.size(), words.size());
}

// Another process holding the files' lock (say, while it flushes a table).
class ForeignLock {
public:
    explicit ForeignLock(const std::string& table_path)
        : fd_(::open((table_path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~ForeignLock() { ::close(fd_); }

private:
    int fd_;
};

TEST_F(SharedEngineTest, ACommitNeverWaitsForAnotherProcesssLockAndLosesNothing) {
    TypingContext a(config), b(config);
    choose_roman(a, "boi");
    const std::string path = config.get_user_phonetic_selection_data();
    {
        const ForeignLock held(path);
        choose_roman(a, "kotha");                     // returns all the same
        EXPECT_EQ(highlighted(b, "kotha"), "kotha");  // and is offered at once
        EXPECT_EQ(testing::read_file(path + ".journal")->find("kotha"), std::string::npos);
    }
    BackgroundWriter::instance().drain();
    EXPECT_EQ(load_journaled_table(path).at("kotha"), "kotha");
}

TEST_F(SharedEngineTest, AProcessEndingFinishesWhatWaitedForTheLock) {
    const std::string path = config.get_user_phonetic_selection_data();
    JournaledTable(path).record("boi", "boi");
    auto held = std::make_unique<ForeignLock>(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        held.reset();  // the parent's descriptor (and lock) stays: this is a copy
        {
            TypingContext context(config);
            choose_roman(context, "kotha");
        }
        // What the writer does at exit (its destructor drains it); _exit, so
        // that the test program's own static objects (temporary files) stay.
        BackgroundWriter::instance().drain();
        ::_exit(0);
    }
    ::usleep(200'000);
    held.reset();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(load_journaled_table(path).at("kotha"), "kotha");
}

TEST(CInterfaceVersion, IsTheProjectsVersion) {
    const std::string version = zorel_version();
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
}

TEST_F(SharedEngineTest, PreloadKeepsTheEngineForLaterContexts) {
    config.set_casual_typing(true);
    testing::write_file(config.get_user_phonetic_selection_data(), R"({"kotha":"kotha"})");
    zorel_engine_preload(reinterpret_cast<const ZorelConfig*>(&config));
    std::weak_ptr<SharedEngine> kept = SharedEngine::for_config(config);
    EXPECT_FALSE(kept.expired());
    TypingContext context(config);
    EXPECT_EQ(highlighted(context, "kotha"), "kotha");
}

}  // namespace
}  // namespace zorel
