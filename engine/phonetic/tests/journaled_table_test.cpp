// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/phonetic/journaled_table.h"

#include "engine/tests/core_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zorel {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about
// a literal + std::string temporary.
std::string key_of(int process, int i) {
    std::string key = "p";
    key.append(std::to_string(process)).append("w").append(std::to_string(i));
    return key;
}
std::string value_of(int i) { return "শব্দ" + std::to_string(i); }

// The table file as any reader of the plain format sees it.
std::optional<StringMap> plain(const std::string& path) {
    const auto text = read_file(path);
    if (!text) return std::nullopt;
    return parse_table(*text);
}

TEST(JournaledTable, EntriesGoToTheJournalAndReachThePlainFileOnClose) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    write_file(path, R"({"ami":"আমি","tumi":"তুমি"})");
    {
        JournaledTable writer(path);
        ASSERT_EQ(writer.load(), LoadedTable::Status::Loaded);
        ASSERT_TRUE(writer.record("ami", "আমিই"));
        ASSERT_TRUE(writer.record("boi", "বই"));
        // The table file is not rewritten per entry; a reader merges the journal.
        EXPECT_EQ(plain(path)->size(), 2u);
        const StringMap merged = load_journaled_table(path);
        EXPECT_EQ(merged.at("ami"), "আমিই");
        EXPECT_EQ(merged.at("boi"), "বই");
        EXPECT_EQ(merged.at("tumi"), "তুমি");
    }
    EXPECT_EQ(plain(path), (StringMap{{"ami", "আমিই"}, {"boi", "বই"}, {"tumi", "তুমি"}}));
    EXPECT_EQ(read_file(path + ".journal"), "");
}

TEST(JournaledTable, ACutJournalLineSpoilsOnlyItself) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    write_file(path, "{}");
    // A good line, a malformed one, and one cut short by a crash.
    write_file(path + ".journal", "[\"a\",\"অ\"]\nnot json\n[\"b\",\"ব");
    JournaledTable table(path);
    table.load();
    EXPECT_EQ(table.table(), (StringMap{{"a", "অ"}}));
    ASSERT_TRUE(table.record("c", "চ"));
    EXPECT_EQ(load_journaled_table(path), (StringMap{{"a", "অ"}, {"c", "চ"}}));
}

TEST(JournaledTable, InstancesTakeInEachOthersEntriesAcrossCompactions) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    JournaledTable first(path, /*compact_min_bytes=*/64);
    JournaledTable second(path, 64);
    first.load();
    second.load();
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(first.record(key_of(1, i), value_of(i)));
        ASSERT_TRUE(second.record(key_of(2, i), value_of(i)));
    }
    ASSERT_TRUE(first.record("last", "শেষ"));
    EXPECT_EQ(first.table().size(), 101u);  // the other's entries came in on the way
    // Compacted as it went: the journal never outgrows half the table.
    EXPECT_LE(std::filesystem::file_size(path + ".journal"), std::filesystem::file_size(path) / 2 + 64);
    EXPECT_EQ(load_journaled_table(path).size(), 101u);
    // The newer value of a key wins, whoever wrote it.
    ASSERT_TRUE(second.record("last", "শেষে"));
    ASSERT_TRUE(first.compact());
    EXPECT_EQ(plain(path)->at("last"), "শেষে");
}

// Runs `body` in a child process; returns its pid.
template <typename Body>
pid_t spawn(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    return pid;
}

TEST(JournaledTable, TwoProcessesCommittingAtOnceLoseNothing) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    constexpr int COUNT = 3000;
    std::vector<pid_t> children;
    for (int process : {1, 2}) {
        children.push_back(spawn([&] {
            // A small threshold: both compact often, under each other's feet.
            JournaledTable table(path, 4096);
            table.load();
            for (int i = 0; i < COUNT; ++i)
                if (!table.record(key_of(process, i), value_of(i))) ::_exit(1);
        }));
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto file = plain(path);
    ASSERT_TRUE(file);  // both closed: the plain file holds everything
    EXPECT_EQ(file->size(), 2u * COUNT);
    for (int process : {1, 2}) {
        for (int i = 0; i < COUNT; ++i) {
            ASSERT_EQ(file->at(key_of(process, i)), value_of(i)) << i;
        }
    }
}

TEST(JournaledTable, KilledAtAnyMomentKeepsEveryAcknowledgedEntry) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    std::mt19937 random(18);
    int acknowledged = 0;  // across rounds: later rounds add to the same table
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        const int start = acknowledged;
        const pid_t child = spawn([&] {
            ::close(pipe_fds[0]);
            JournaledTable table(path, 2048);  // compactions are among the moments hit
            table.load();
            for (int i = start;; ++i) {
                if (!table.record(key_of(0, i), value_of(i))) ::_exit(1);
                const char ack = 1;  // the user has seen this choice taken
                if (::write(pipe_fds[1], &ack, 1) != 1) ::_exit(1);
            }
        });
        ::close(pipe_fds[1]);
        // Once it is under way (a slow start would leave nothing to kill),
        // kill it at a random moment.
        char first = 0;
        ASSERT_EQ(::read(pipe_fds[0], &first, 1), 1);
        ++acknowledged;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) acknowledged += static_cast<int>(n);
        ::close(pipe_fds[0]);

        if (std::filesystem::exists(path)) {
            ASSERT_TRUE(plain(path)) << "the table file is always whole";
        }
        const StringMap table = load_journaled_table(path);
        for (int i = 0; i < acknowledged; ++i) {
            ASSERT_EQ(table.at(key_of(0, i)), value_of(i)) << i;
        }
    }
    EXPECT_GE(acknowledged, 25);
}

}  // namespace
}  // namespace zorel
