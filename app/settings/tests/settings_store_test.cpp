// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/settings_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace kolmira {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gives each test its own temporary directory. The settings file lies in a subdirectory that SetUp
// does not make, so opening a store there also has to create it.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kolmira-store-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        file = dir / "sub" / "org.kolmira.shared.json";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes past the store, with neither lock nor rename, to plant contents the store would not
    // write itself.
    void writeFile(const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    std::vector<std::string> filesInDir() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorting lets the tests compare by position.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir, file;
};

TEST_F(SettingsStoreTest, ReadsBooleansTheWayTheStoreDoes) {
    struct Case {
        json stored;
        bool expected;
    } cases[] = {
        {true, true},       {false, false},   {1, true},        {0, false},
        {2.5, true},        {0.0, false},     {"YES", true},    {"yes", true},
        {"true", true},     {"  t", true},    {"1", true},      {"-007", true},
        {"+0", false},      {"no", false},    {"false", false}, {"", false},
        {json::array({true}), false},         {json::object(), false},
        {nullptr, false},
    };
    auto store = SettingsStore::openFile(file);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->boolValue("missing"));
    for (const auto& c : cases) {
        // Each value goes out to the file and is read back, so the cases cover the JSON types as
        // parsed and not as built here.
        ASSERT_TRUE(store->set("k", c.stored));
        EXPECT_EQ(store->boolValue("k"), c.expected) << c.stored.dump();
    }
}

TEST_F(SettingsStoreTest, TextReadsOnlyText) {
    auto store = SettingsStore::openFile(file);
    ASSERT_TRUE(store);
    store->set("n", 5);
    store->set("s", "vertical");
    EXPECT_EQ(store->stringValue("n"), std::nullopt);
    EXPECT_EQ(store->stringValue("s"), "vertical");
    EXPECT_EQ(store->stringValue("missing"), std::nullopt);
}

TEST_F(SettingsStoreTest, EveryReadSeesWritesOfAnotherStoreOnTheSameFile) {
    auto reader = SettingsStore::openFile(file);
    auto writer = SettingsStore::openFile(file);
    ASSERT_TRUE(reader && writer);
    // This read makes the reader remember that the file is missing, so the reads in the loop show
    // that it notices the change.
    EXPECT_FALSE(reader->boolValue("a"));
    for (bool value : {true, false, true}) {
        ASSERT_TRUE(writer->set("a", value));
        EXPECT_EQ(reader->boolValue("a"), value);
    }
    writer->set("b", "x");
    // Adding b keeps a, since a write starts from the values in the file.
    EXPECT_EQ(reader->all().size(), 2u);
    // Written by rename: no temporary files stay behind.
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"org.kolmira.shared.json",
                                                      "org.kolmira.shared.json.lock"}));
}

TEST_F(SettingsStoreTest, CorruptFileReadsAsEmptyAndIsMovedAsideOnWrite) {
    // Broken JSON, then two valid documents that are not objects: all three count as corrupt.
    for (const char* corrupt : {"{not json", "[1, 2]", "\"text\""}) {
        // Removes the files of the round before, or the count of 3 below would be off.
        fs::remove_all(file.parent_path());
        writeFile(corrupt);
        auto store = SettingsStore::openFile(file);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->boolValue("a")) << corrupt;
        EXPECT_TRUE(store->all().empty());
        EXPECT_TRUE(store->isCorrupt());
        ASSERT_TRUE(store->set("a", true));
        EXPECT_TRUE(store->boolValue("a"));
        EXPECT_FALSE(store->isCorrupt());
        auto names = filesInDir();
        // The new file, the old one moved aside and the lock. Sorted, the plain name comes first
        // as a prefix of the others, and "corrupt" goes before "lock".
        ASSERT_EQ(names.size(), 3u) << corrupt;
        EXPECT_EQ(names[0], "org.kolmira.shared.json");
        EXPECT_EQ(names[1].rfind("org.kolmira.shared.json.corrupt-", 0), 0u);
        std::ifstream aside(file.parent_path() / names[1]);
        std::string kept((std::istreambuf_iterator<char>(aside)), {});
        EXPECT_EQ(kept, corrupt);
    }
}

TEST_F(SettingsStoreTest, CannotOpenWhereNoStoreCanLiveAndSaysWhy) {
    writeFile("{}");
    std::string problem;
    // The directory is a regular file.
    EXPECT_EQ(SettingsStore::openFile(file / "x.json", &problem), nullptr);
    // The path reported is the parent, where opening failed, and not x.json.
    EXPECT_EQ(problem, file.string() + ": Not a directory");
    // The store's name is taken by a directory.
    fs::create_directories(dir / "taken.json");
    EXPECT_EQ(SettingsStore::openFile(dir / "taken.json", &problem), nullptr);
    EXPECT_EQ(problem, (dir / "taken.json").string() + ": Is a directory");
}

TEST_F(SettingsStoreTest, MakesMissingDirectoriesForItsOwnerOnly) {
    const fs::path store = dir / "a" / "b" / "kolmira" / "settings.json";
    // Under 022 a plain mkdir with mode 0777 would give 0755, so owner-only rights have to come
    // from the store and not from the umask.
    const mode_t old = ::umask(022);
    const bool opened = SettingsStore::openFile(store) != nullptr;
    ::umask(old);
    // Checked only after the umask is restored, since a failed ASSERT returns at once.
    ASSERT_TRUE(opened);
    for (const fs::path& made : {dir / "a", dir / "a" / "b", dir / "a" / "b" / "kolmira"})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    // A directory that exists already is left as it is.
    const fs::perms chosen = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
    fs::permissions(dir / "a", chosen);
    ASSERT_NE(SettingsStore::openFile(store), nullptr);
    EXPECT_EQ(fs::status(dir / "a").permissions() & fs::perms::all, chosen);
}

TEST_F(SettingsStoreTest, AFifoInPlaceOfTheFileIsReadWithoutWaiting) {
    // Opened before the FIFO exists, because openFile refuses a name taken by anything but a
    // regular file.
    auto store = SettingsStore::openFile(file);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // In a child, so that a wait for a writer to the FIFO ends in the alarm.
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(2);
        ::_exit(store->object("a") == std::nullopt && store->isCorrupt() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The alarm would end the child by a signal, and WIFEXITED would then be false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(SettingsStoreTest, AFailedWriteSaysWhy) {
    auto store = SettingsStore::openFile(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->set("a", 1));
    EXPECT_EQ(store->lastWriteError(), "");
    fs::remove_all(dir);  // the directory went away under the store
    EXPECT_FALSE(store->set("a", 2));
    // With the directory gone the temporary file cannot be made; the message still names the
    // settings file.
    EXPECT_EQ(store->lastWriteError(), file.string() + ": No such file or directory");
    fs::create_directories(dir);
}

TEST(SettingsStoreInMemory, KeepsValuesForTheProcess) {
    auto store = SettingsStore::inMemory();
    EXPECT_TRUE(store->path().empty());
    EXPECT_TRUE(store->set("a", "vertical"));
    EXPECT_EQ(store->stringValue("a"), "vertical");
    // Without a file there is no write that can fail, so set and remove return true.
    EXPECT_TRUE(store->remove("a"));
    EXPECT_EQ(store->object("a"), std::nullopt);
}

}  // namespace
}  // namespace kolmira
