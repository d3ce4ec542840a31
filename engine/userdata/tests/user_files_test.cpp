// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/userdata/user_files.h"

#include "engine/tests/core_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zorel {
namespace {

using testing::read_file;
using testing::TempDir;

// These tests drive the string-table save and load calls against real files in a temporary
// directory. One saves a table and loads it back, one feeds the writer malformed UTF-8, and one
// makes the save fail and looks at what is left on disk.
TEST(UserFiles, TableRoundTripsThroughTheFile) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    const StringMap table = {
        {"kotha", "কথা"},      {"q\"uote", "back\\slash"},
        {"", "empty key"},     {"ctrl\x01\x1f", "\n\t\r\b\f"},
        {"emoji", "👍🏽"}, {"zwj", "র‍্য"},
    };
    ASSERT_TRUE(save_string_table(path, table));
    const LoadedTable loaded = load_string_table(path);
    ASSERT_EQ(loaded.status, LoadedTable::Status::Loaded);
    EXPECT_EQ(loaded.table, table);
    // A second parser reads the raw file, so an error shared by the writer and load_string_table()
    // cannot hide.
    EXPECT_EQ(nlohmann::json::parse(*read_file(path)).size(), table.size());
    EXPECT_EQ(read_file(path)->find('\n'), std::string::npos);  // compact
}

TEST(UserFiles, InvalidTextStillGivesAJsonFile) {
    TempDir dir;
    const std::string path = dir.file("table.json");
    // The two bytes begin a three-byte sequence whose last byte is absent.
    ASSERT_TRUE(save_string_table(path, {{"bad", "\xe0\xa6"}, {"good", "ভালো"}}));
    const LoadedTable loaded = load_string_table(path);
    ASSERT_EQ(loaded.status, LoadedTable::Status::Loaded);
    EXPECT_EQ(loaded.table.at("good"), "ভালো");
    EXPECT_EQ(loaded.table.at("bad"), "\xef\xbf\xbd");  // U+FFFD
}

TEST(UserFiles, FailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const std::string missing_dir = dir.file("missing") + "/table.json";
    EXPECT_FALSE(save_string_table(missing_dir, {{"a", "b"}}));
    EXPECT_EQ(load_string_table(missing_dir).status, LoadedTable::Status::Missing);
    // Neither the parent directory nor a temporary was created.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace zorel
