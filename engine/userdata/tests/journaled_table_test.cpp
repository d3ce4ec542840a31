// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/userdata/journaled_table.h"

#include "engine/tests/core_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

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
    EXPECT_LE(std::filesystem::file_size(path + ".journal"),
              std::filesystem::file_size(path) / 2 + 64);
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
        for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
            acknowledged += static_cast<int>(n);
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

// Waits for `child`; true when it ended by itself with status 0.
bool succeeded(pid_t child) {
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(JournaledTable, ALinkInPlaceOfAFileIsNeverFollowed) {
    for (const std::string suffix : {"", ".journal", ".lock"}) {
        SCOPED_TRACE(suffix);
        TempDir dir;
        const std::string path = dir.file("table.json");
        const std::string notes = dir.file("notes.txt");  // someone else's file
        write_file(notes, "my notes\n");
        ASSERT_EQ(::symlink(notes.c_str(), (path + suffix).c_str()), 0);
        {
            JournaledTable table(path, /*compact_min_bytes=*/64);
            table.load();
            bool written = true;
            for (int i = 0; i < 20; ++i)
                written = table.record(key_of(0, i), value_of(i)) && written;
            EXPECT_EQ(table.table().at(key_of(0, 19)),
                      value_of(19));  // kept in memory all the same
            if (suffix.empty()) {
                EXPECT_TRUE(written);  // the link is kept aside and a table written in its place
            } else {
                // No write without the journal and the lock: the problem names the file.
                EXPECT_FALSE(written);
                ASSERT_TRUE(table.problem());
                EXPECT_EQ(table.problem()->path, path + suffix);
                EXPECT_EQ(table.problem()->reason, "a symbolic link, not followed");
            }
        }
        EXPECT_EQ(read_file(notes), "my notes\n");
        EXPECT_TRUE(std::filesystem::is_symlink(path + suffix) != suffix.empty());
        if (suffix.empty()) {
            EXPECT_EQ(plain(path)->size(), 20u);
        }
    }
}

TEST(JournaledTable, AFifoInPlaceOfAFileIsRefusedWithoutWaiting) {
    for (const std::string suffix : {"", ".journal", ".lock"}) {
        SCOPED_TRACE(suffix);
        TempDir dir;
        const std::string path = dir.file("table.json");
        ASSERT_EQ(::mkfifo((path + suffix).c_str(), 0600), 0);
        // In a child, so that a wait for a writer to the FIFO ends in the alarm.
        EXPECT_TRUE(succeeded(spawn([&] {
            ::alarm(2);
            JournaledTable table(path);
            table.load();
            if (table.record("ami", "আমি") == !suffix.empty()) ::_exit(1);
            if (!suffix.empty() && table.problem()->reason != "not a regular file") ::_exit(2);
        })));
    }
}

TEST(JournaledTable, LoadingRemovesTemporariesOfACompactionCutShort) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    write_file(path, R"({"a":"অ"})");
    const std::vector<std::string> stale = {"table.json.tmp-Ab12Cd", "table.json.tmp-zzzzzz"};
    const std::vector<std::string> others = {"table.json.tmp-Ab12Cd7", "table.json.tmp-",
                                             "other.json.tmp-Ab12Cd",
                                             "table.json.corrupt-20260101T000000Z"};
    for (const auto& name : stale) write_file(dir.file(name), "{}");
    for (const auto& name : others) write_file(dir.file(name), "{}");
    JournaledTable table(path);
    EXPECT_EQ(table.load(), LoadedTable::Status::Loaded);
    for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    for (const auto& name : others) EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
}

// Journal lines of `count` entries: key i % `keys`, value i.
std::string journal_lines(int count, int keys, std::string_view padding = "") {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "[\"" + key_of(0, i % keys) + "\",\"" + value_of(i);
        text += padding;
        text += "\"]\n";
    }
    return text;
}

TEST(JournaledTable, AJournalOfManyMegabytesIsTakenInWholeBeforeItIsEmptied) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    // Three megabytes, read a piece at a time from either end; lines of
    // 30 kB cross the pieces' edges.
    const std::string padding(30000, 'x');
    const int count = 100;
    write_file(path + ".journal", journal_lines(count, 7, padding) + R"(["cut","sh)");
    JournaledTable reader(path);
    reader.load();
    const auto expect_all = [&](const StringMap& table) {
        for (int i = count - 7; i < count; ++i) {
            ASSERT_EQ(table.at(key_of(0, i % 7)), value_of(i) + padding) << i;
        }
    };
    expect_all(reader.table());
    // What another process appends after the first look is taken in to its
    // end (forward, a piece at a time) before the journal is emptied.
    {
        JournaledTable writer(path);
        writer.load();
        std::ofstream(path + ".journal", std::ios::app) << "\n" << journal_lines(count, 9, padding);
        ASSERT_TRUE(
            writer.record("new", "নতুন"));  // compacts: the journal is far past its threshold
        EXPECT_EQ(std::filesystem::file_size(path + ".journal"), 0u);
    }
    const auto file = plain(path);
    ASSERT_TRUE(file);
    for (int i = count - 9; i < count; ++i)
        EXPECT_EQ(file->at(key_of(0, i % 9)), value_of(i) + padding) << i;
    EXPECT_EQ(file->at("new"), "নতুন");
}

TEST(JournaledTable, OverlongAndEscapedJournalLines) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    const std::string overlong =
        "[\"long\",\"" + std::string(JournaledTable::MAX_LINE_BYTES, 'x') + "\"]\n";
    const std::string text = "[\"a\",\"অ\"]\n" + overlong + R"(["q\"uote","\u09ac"])" + "\n" +
                             overlong + "[\"b\",\"ব\"]\n";
    const StringMap expected = {{"a", "অ"}, {"q\"uote", "ব"}, {"b", "ব"}};
    write_file(path + ".journal", text);
    EXPECT_EQ(load_journaled_table(path), expected);  // read from the end back
    std::filesystem::remove(path + ".journal");
    JournaledTable table(path);
    table.load();
    write_file(path + ".journal", text);
    ASSERT_TRUE(table.record("c", "চ"));  // takes the lines in from the start on
    StringMap with_c = expected;
    with_c.emplace("c", "চ");
    EXPECT_EQ(table.table(), with_c);
}

TEST(JournaledTable, TheTableNeverOutgrowsItsLimitAndKeepsTheNewest) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    constexpr std::uint64_t limit = 16 << 10;
    write_file(path, R"({"old":"পুরনো"})");
    // Far more distinct entries than fit: the newest are kept.
    const int count = 2000;
    write_file(path + ".journal", journal_lines(count, count));
    {
        JournaledTable table(path, JournaledTable::COMPACT_MIN_BYTES, limit);
        EXPECT_EQ(table.load(), LoadedTable::Status::Loaded);
        EXPECT_EQ(table.table().at(key_of(0, count - 1)), value_of(count - 1));
        EXPECT_FALSE(table.table().contains(key_of(0, 0)));
        EXPECT_FALSE(table.table().contains("old"));
        EXPECT_GT(table.table().size(), 100u);
        ASSERT_TRUE(table.record("new", "নতুন"));
        for (int i = 0; i < 300; ++i) ASSERT_TRUE(table.record(key_of(1, i), value_of(i)));
    }
    // What was written loads whole, within the limit, with the last entry.
    ASSERT_LE(std::filesystem::file_size(path), limit);
    const auto file = plain(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->at(key_of(1, 299)), value_of(299));
    JournaledTable again(path, JournaledTable::COMPACT_MIN_BYTES, limit);
    EXPECT_EQ(again.load(), LoadedTable::Status::Loaded);
    EXPECT_EQ(again.table(), *file);
}

TEST(JournaledTable, PastTheLimitOnlyTheOldestAreDroppedAcrossACompaction) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    constexpr std::uint64_t limit = 16 << 10;
    write_file(path, "{}");
    // Keys of every length, so that a short old entry could squeeze in where
    // a long newer one did not fit.
    const auto key = [](int i) { return std::string(1 + i % 40, 'k') + std::to_string(i); };
    const int count = 1500;
    std::string journal;
    for (int i = 0; i < count; ++i) journal += "[\"" + key(i) + "\",\"" + value_of(i) + "\"]\n";
    write_file(path + ".journal", journal);
    {
        JournaledTable table(path, JournaledTable::COMPACT_MIN_BYTES, limit);
        table.load();
        ASSERT_TRUE(table.record("new", "নতুন"));
    }  // compacts
    JournaledTable again(path, JournaledTable::COMPACT_MIN_BYTES, limit);
    EXPECT_EQ(again.load(), LoadedTable::Status::Loaded);
    EXPECT_TRUE(again.table().contains("new"));
    int oldest_kept = count;
    int newest_dropped = -1;
    for (int i = 0; i < count; ++i) {
        if (again.table().contains(key(i)))
            oldest_kept = std::min(oldest_kept, i);
        else
            newest_dropped = i;
    }
    EXPECT_GT(newest_dropped, 0);
    EXPECT_EQ(newest_dropped + 1, oldest_kept);
}

TEST(JournaledTable, ARecordCutShortByAFullDiskLeavesNoTrace) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    write_file(path, "{}");
    write_file(path + ".journal", "[\"a\",\"অ\"]\n");
    // The file size limit stands in for a full disk: the write stops part way.
    EXPECT_TRUE(succeeded(spawn([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{20, 20};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        JournaledTable table(path);
        table.load();
        if (table.record("boi", "বইপত্র")) ::_exit(1);
        if (table.problem()->reason != std::strerror(EFBIG)) ::_exit(2);
    })));
    EXPECT_EQ(read_file(path + ".journal"), "[\"a\",\"অ\"]\n");
}

TEST(JournaledTable, ARewriteInStepsWritesWhatCompactionWouldAndWaitsForNobody) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    JournaledTable table(path, /*compact_min_bytes=*/64);
    const auto value = [](const std::string*) { return std::string("value"); };
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(table.try_update("key" + std::to_string(i), value),
                  JournaledTable::Attempt::Written);
    // The first entry made the table file; the journal has grown since.
    ASSERT_TRUE(table.compaction_due());

    JournaledTable other(path);
    other.load();
    const JournaledTable::Hold hold = table.hold();
    // While the table is being rewritten, others never wait for it.
    EXPECT_EQ(other.try_update("key9", value), JournaledTable::Attempt::Busy);
    auto rewrite = table.prepare_rewrite(hold, nullptr);
    ASSERT_TRUE(rewrite);
    table.write_rewrite(hold, *rewrite);
    EXPECT_TRUE(table.finish_rewrite(hold, *rewrite));
    EXPECT_FALSE(table.compaction_due());
    EXPECT_EQ(std::filesystem::file_size(path + ".journal"), 0u);
    EXPECT_EQ(parse_table(*read_file(path))->size(), 8u);
}

}  // namespace
}  // namespace zorel
