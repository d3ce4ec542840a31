// SPDX-License-Identifier: GPL-3.0-or-later
// The Enchant provider, through the real enchant-2 program: it must list
// exactly the misspelled words of a text and offer our guesses.
#include "app/spell/spell_index_file.h"
#include "app/spell/word_list_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

#ifdef KOLMIRA_ENCHANT_PROGRAM

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class EnchantProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(KOLMIRA_ENCHANT_PROGRAM)) GTEST_SKIP() << "enchant-2 is not installed";
        root_ = fs::temp_directory_path() / ("kolmira-enchant-" + std::to_string(getpid()));
        fs::create_directories(root_ / "modules");
        fs::create_directories(root_ / "config");
        fs::copy_file(KOLMIRA_ENCHANT_MODULE, root_ / "modules" / "enchant_kolmira.so");
        std::ofstream(root_ / "config" / "enchant.ordering") << "bn:kolmira\nbn_BD:kolmira\n";
        fs::copy_file(fs::path(KOLMIRA_SPELL_FIXTURES) / "enchant-words.json", root_ / "words.json");
        // The provider maps the index made beside the list, as installed.
        const kolmira::WordListFile list = kolmira::readWordListFile((root_ / "words.json").string());
        kolmira::writeSpellIndexFile(kolmira::SpellIndex(list.words, {{"আমার", 30000}}),
                                     fs::file_size(root_ / "words.json"), (root_ / "words.index").string());
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }

    // Runs enchant-2 with our module as its only provider (unless a test adds
    // another); returns stdout lines.
    std::vector<std::string> enchant(const std::vector<std::string>& args, const std::string& input,
                                     int expectedStatus = 0) {
        const fs::path inputFile = root_ / "input.txt";
        std::ofstream(inputFile) << input;
        const fs::path outputFile = root_ / "output.txt";
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("ENCHANT_CONFIG_DIR", (root_ / "config").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
            setenv("KOLMIRA_TEST_ENCHANT_MODULE_DIR", (root_ / "modules").c_str(), 1);
            setenv("KOLMIRA_SPELL_DICTIONARY", (root_ / dictionary_).c_str(), 1);
            setenv("LD_PRELOAD", KOLMIRA_ENCHANT_REDIRECT, 1);
            if (!freopen(inputFile.c_str(), "r", stdin) || !freopen(outputFile.c_str(), "w", stdout))
                _exit(126);
            std::vector<char*> argv{const_cast<char*>(KOLMIRA_ENCHANT_PROGRAM)};
            for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(KOLMIRA_ENCHANT_PROGRAM, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == expectedStatus) << "status " << status;
        std::ifstream output(outputFile);
        std::vector<std::string> lines;
        for (std::string line; std::getline(output, line);) lines.push_back(line);
        return lines;
    }

    fs::path root_;
    std::string dictionary_ = "words.json";
};

TEST_F(EnchantProviderTest, ListsExactlyTheMisspelledWords) {
    const std::string text =
        "আমি বাংলায় গান গাই। আমর সোনার বাংলা, আমি তোমায় ভালবাসি।\n"
        "Hello world ১২৩ ৳৫০০ 42 🙂 রাজ্যে কার্যকর।\n"
        "ভালোবাসী আর গাণ, ক্ষমা করো।\n";
    EXPECT_THAT(enchant({"-d", "bn", "-l"}, text), ElementsAre("আমর", "ভালোবাসী", "গাণ"));
    // Regional tags reach the same checker.
    EXPECT_THAT(enchant({"-d", "bn_BD", "-l"}, text), ElementsAre("আমর", "ভালোবাসী", "গাণ"));
}

TEST_F(EnchantProviderTest, OffersOurGuesses) {
    // ispell pipe mode: a banner, then "&" lines for misspellings with their
    // guesses in our likely order, "*" for correct words.
    const auto lines = enchant({"-d", "bn", "-a"}, "আমর গান\n");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_THAT(lines[0], HasSubstr("Enchant"));
    // আমার first: the mapped index carries its frequency.
    EXPECT_EQ(lines[1], "& আমর 3 0: আমার, আমরা, আর");
    EXPECT_EQ(lines[2], "*");
}

// The plain order is one shared setting away, read at every request; the
// environment overrides it. Without settings the provider makes no directory
// of ours inside the application.
TEST_F(EnchantProviderTest, GuessOrderFollowsTheSharedSetting) {
    EXPECT_EQ(enchant({"-d", "bn", "-a"}, "আমর\n").at(1), "& আমর 3 0: আমার, আমরা, আর");
    EXPECT_FALSE(fs::exists(root_ / "config" / "kolmira"));
    fs::create_directories(root_ / "config" / "kolmira");
    std::ofstream(root_ / "config" / "kolmira" / "org.kolmira.shared.json")
        << R"({"KolmiraSpellGuessOrder": "plain"})";
    EXPECT_EQ(enchant({"-d", "bn", "-a"}, "আমর\n").at(1), "& আমর 3 0: আমরা, আমার, আর");
    setenv("KOLMIRA_SPELL_GUESS_ORDER", "likely", 1);
    EXPECT_EQ(enchant({"-d", "bn", "-a"}, "আমর\n").at(1), "& আমর 3 0: আমার, আমরা, আর");
    unsetenv("KOLMIRA_SPELL_GUESS_ORDER");
}

TEST_F(EnchantProviderTest, UnusableListIsDeclinedSoEnchantFallsBack) {
    std::ofstream(root_ / "bad.json") << "[1,2";
    dictionary_ = "bad.json";
    const fs::path hunspellModule = fs::path(KOLMIRA_ENCHANT_SYSTEM_MODULE_DIR) / "enchant_hunspell.so";
    if (fs::exists(hunspellModule) && fs::exists("/usr/share/hunspell/bn_BD.dic")) {
        // With hunspell behind us, its answers come through: আমি is a word.
        fs::copy_file(hunspellModule, root_ / "modules" / "enchant_hunspell.so");
        std::ofstream(root_ / "config" / "enchant.ordering") << "bn:kolmira,hunspell\n";
        EXPECT_THAT(enchant({"-d", "bn_BD", "-l"}, "আমি\n"), ::testing::IsEmpty());
    }
    // With no other provider there is no Bengali dictionary at all, rather
    // than one that flags every word.
    fs::remove(root_ / "modules" / "enchant_hunspell.so");
    EXPECT_THAT(enchant({"-d", "bn", "-l"}, "আমি\n", 1), ::testing::IsEmpty());
}

#endif

}  // namespace
