// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in tables as embedded: the telling rows of each must hold.
#include "engine/data/data.h"
#include "engine/data/tables.h"
#include "engine/phonetic/candidate_builder.h"
#include "engine/search/bangla.h"
#include "engine/search/fst.h"
#include "engine/search/tests/reference_search.h"
#include "engine/search/word_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace zorel {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::SizeIs;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

// Turns an absent list into an empty vector, so the matchers can run on either; a test that must
// tell absent from empty has to check the optional itself.
std::vector<std::string> strings(std::optional<std::span<const std::string_view>> list) {
    if (!list) return {};
    return {list->begin(), list->end()};
}

TEST(BuiltinWords, OpenOnceFromManyThreadsAndStayCompact) {
    std::vector<const Automaton*> seen(4);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, and seen is never resized, so the references stay
    // valid; the joins below come before the slots are read.
    for (auto& s : seen) threads.emplace_back([&s] { s = &builtin_words(); });
    for (auto& t : threads) t.join();
    // Compares addresses, not contents: every thread must have been given the same instance.
    EXPECT_THAT(seen, Each(&builtin_words()));
    EXPECT_GT(builtin::word_count(), 100000u);
    // The limit is 1,048,576 bytes, which for more than 100,000 words leaves less than 11 bytes a
    // word.
    EXPECT_LE(builtin_words().size_bytes(), 1u << 20);
    EXPECT_TRUE(builtin_words().contains("আমি"));
    EXPECT_FALSE(builtin_words().contains("আমিি"));
    EXPECT_TRUE(builtin_patterns().contains("chchh"));
    EXPECT_TRUE(builtin_patterns().contains("t``"));
    // "chch" is a proper prefix of the key "chchh", so this checks that contains accepts complete
    // keys and not just any path through the automaton.
    EXPECT_FALSE(builtin_patterns().contains("chch"));
}

TEST(BuiltinSearch, TellingWords) {
    WordSearch suggest;
    // IsSupersetOf ignores order and allows further candidates, so these rows survive a growing
    // word list as long as the named words are still found.
    EXPECT_THAT(suggest.suggest("ami"), IsSupersetOf({"আমি", "অমি"}));
    EXPECT_THAT(suggest.suggest("kotha"), IsSupersetOf({"কথা", "কোথা", "কোঠা"}));
    EXPECT_THAT(suggest.suggest("Ora"), IsSupersetOf({"ওরা", "ওড়া"}));
    EXPECT_THAT(suggest.suggest("jnan"), IsSupersetOf({"জ্ঞান", "জন্মান"}));
    auto found = suggest.suggest("kotha");
    // Sorting puts equal words side by side, so adjacent_find reaching the end shows that no word
    // was suggested twice.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end());
    EXPECT_THAT(suggest.suggest("`"), SizeIs(0));
    EXPECT_THAT(suggest.suggest(""), SizeIs(0));
}

// The fast search shares work between spellings and paths; it must find
// exactly what the plain walk finds.
TEST(BuiltinSearch, AgreesWithThePlainWalk) {
    // One WordSearch serves all the inputs, so anything it wrongly carried over from one search to
    // the next would also show up as a difference.
    WordSearch suggest;
    for (std::string input : {"ami",       "kotha",     "Ora",    "jnan",           "bangladesh",
                              "shomoshya", "onubhUmik", "kkhoma", "bisshobiddaloy", "protishThan",
                              "ngksh",     "chchha",    "oooooo", "aaaa",           "sri",
                              "rri",       "t``",       "123",    "amar`",          "k",
                              "o"}) {
        auto fast = suggest.suggest(input);
        std::sort(fast.begin(), fast.end());
        // Vectors are compared element by element, so a repeated word fails as well as a missing
        // one. Only the fast result is sorted here, so reference_suggest has to return its words
        // already in sorted order.
        EXPECT_EQ(fast, test::reference_suggest(suggest.table(), input)) << input;
    }
}

TEST(BuiltinSearch, AdversarialInputsFinish) {
    WordSearch suggest;
    for (std::string unit : {"chchh", "ngksh", "kkhm", "o", "a"}) {
        // Repeats the unit until at least 30 bytes are reached: "chchh" stops at 30 after six
        // copies, "kkhm" at 32 after eight.
        std::string input;
        while (input.size() < 30) input += unit;
        suggest.suggest(input);  // must come back; the bound is checked by the benchmarks
    }
    SUCCEED();
}

TEST(BuiltinBangla, CompletesPrefixes) {
    auto one = bangla::suggest("ক");
    EXPECT_FALSE(one.empty());
    // Sizes are in bytes. A Bengali character takes three in UTF-8, so each completion of this
    // one-character prefix must be 6 bytes, two characters, long.
    for (const auto& w : one) EXPECT_EQ(w.size(), std::string("কক").size()) << w;
    auto four = bangla::suggest("বাংলা");
    EXPECT_THAT(four, Each(StartsWith("বাংলা")));
    EXPECT_THAT(four, ::testing::Contains("বাংলাদেশ"));
    // A prefix that starts no word must give an empty list, not the prefix itself.
    EXPECT_THAT(bangla::suggest("ঁঁঁ"), SizeIs(0));
}

TEST(BuiltinEmoji, TellingRows) {
    Data data;
    EXPECT_EQ(data.get_emoji_by_emoticon(":)"), "😃");
    EXPECT_EQ(data.get_emoji_by_emoticon(":-)"), "😃");
    EXPECT_EQ(data.get_emoji_by_emoticon(":D"), "😄");
    // The heart is followed by the variation selector U+FE0F; the comparison is by bytes, so a
    // table row without it would fail.
    EXPECT_EQ(data.get_emoji_by_emoticon("<3"), "\u2764\uFE0F");
    EXPECT_EQ(data.get_emoji_by_emoticon("O:)"), "😇");
    EXPECT_EQ(data.get_emoji_by_emoticon("0:)"), "😇");
    // The trailing space matters: input is matched whole, without trimming.
    EXPECT_FALSE(data.get_emoji_by_emoticon(":) "));
    // ElementsAre fixes both the number of emoji and their order, unlike the Contains check on the
    // Bengali word below.
    EXPECT_THAT(strings(data.get_emoji_by_name("smile")), ElementsAre("😀", "😄"));
    EXPECT_FALSE(data.get_emoji_by_name("Smile"));
    EXPECT_FALSE(data.get_emoji_by_name("sun"));
    EXPECT_FALSE(data.get_emoji_by_name("hello"));
    EXPECT_THAT(strings(data.get_emoji_by_bengali("হাসি")), ::testing::Contains("😀"));
    EXPECT_THAT(strings(data.get_emoji_by_bengali("বাংলাদেশ")), ElementsAre("🇧🇩"));
}

TEST(BuiltinData, SuffixAndAutocorrectRows) {
    Data data;
    EXPECT_EQ(data.find_suffix("der"), "দের");
    EXPECT_EQ(data.find_suffix("gulo"), "গুলো");
    EXPECT_FALSE(data.find_suffix("Der"));
    EXPECT_FALSE(data.find_suffix("der "));
    EXPECT_EQ(data.search_corrected("dhaka"), "Dhaka");
    // The correction of "dhaka" is not itself a key, so looking up an already corrected word finds
    // nothing.
    EXPECT_FALSE(data.search_corrected("Dhaka"));
    EXPECT_FALSE(data.search_corrected(""));
}

}  // namespace
}  // namespace zorel

namespace zorel {
namespace {

// Typing stops searching the word list past a length; that is only sound
// while no word of the list can be spelled by a longer Roman word. Each
// letter group (a block key) spells at least one character of a word.
TEST(BuiltinSearch, NoWordIsSpelledPastTheSearchedLength) {
    std::ifstream words(KOLMIRA_SOURCE_DIR "/data/words.txt");
    std::size_t longest_word = 0;
    for (std::string line; std::getline(words, line);) {
        std::size_t characters = 0;
        // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives
        // characters: "আমি" is 9 bytes but counts as 3.
        for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        longest_word = std::max(longest_word, characters);
    }
    const auto blocks =
        nlohmann::json::parse(std::ifstream(KOLMIRA_SOURCE_DIR "/data/blocks.json"));
    std::size_t longest_key = 0;
    for (const auto& [key, block] : blocks.items()) {
        longest_key = std::max(longest_key, key.size());
        EXPECT_FALSE(block.value("entire_block_optional", false)) << key << " may spell nothing";
        // An empty spelling would let a key add letters to the input without adding a character to
        // the word, and the product checked below would no longer be a bound.
        for (const auto& spelling : block["transliterate"]) EXPECT_NE(spelling, "") << key;
    }
    // A word file that cannot be opened leaves the length at 0, and the product below would then
    // pass without testing anything.
    ASSERT_GT(longest_word, 0u);
    // With at least one character per key, a word of n characters uses at most n keys. For
    // example, 10 characters and keys of up to 5 letters give at most 50 letters. A longer word or
    // key in the data files can therefore require a larger MAX_SEARCHED_WORD.
    EXPECT_LE(longest_word * longest_key, CandidateBuilder::MAX_SEARCHED_WORD);
}

}  // namespace
}  // namespace zorel
