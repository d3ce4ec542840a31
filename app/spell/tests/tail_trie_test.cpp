// SPDX-License-Identifier: GPL-3.0-or-later
// The endings of a word found in one walk from its end: which cuts are
// visited, in which order, where the walk stops, and characters outside the
// Bengali block beside those inside it.
#include "app/spell/tail_trie.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kolmira {
namespace {

using ::testing::ElementsAreArray;

// The texts a walk over `word` visits, shortest first, with the characters
// left before each; at least `before` characters are left.
std::vector<std::pair<std::string, std::size_t>> tailsOf(const TailTrie& trie,
                                                         const std::string& word,
                                                         std::size_t characters,
                                                         std::size_t before) {
    std::vector<std::pair<std::string, std::size_t>> tails;
    trie.forEachTail(word, characters, before, [&](std::size_t cut, std::size_t left) {
        tails.emplace_back(word.substr(cut), left);
        return true;
    });
    return tails;
}

TEST(TailTrieTest, WalksFindEveryListedEndingAndStopWhereNoneGoesOn) {
    // ে and ৗ lie on either side of the block's 64th code point; ZWNJ, a
    // Latin letter and ’ lie outside it, in the same nodes as Bengali ones.
    const TailTrie trie({"ের", "দের", "েদের", "টি", "টির", "\u200cর", "sের", "’র", "ৗর", "", "ের"});
    EXPECT_EQ(trie.size(), 9u);
    struct Case {
        std::string word;
        std::size_t characters;
        std::size_t before;
        std::vector<std::pair<std::string, std::size_t>> tails;
    };
    const std::vector<Case> cases{
        {"ছেলেদের", 7, 1, {{"ের", 5}, {"দের", 4}, {"েদের", 3}}},
        {"ছেলেদের", 7, 4, {{"ের", 5}, {"দের", 4}}},  // no shorter stem than asked for
        {"দের", 3, 1, {{"ের", 1}}},                  // never the whole word
        {"বইটির", 5, 1, {{"টির", 2}}},               // র and ির are no texts, only tails
        {"বইটিরা", 6, 1, {}},                        // no text ends in া
        {"ক\u200cর", 3, 1, {{"\u200cর", 1}}},
        {"URLsের", 6, 1, {{"ের", 4}, {"sের", 3}}},
        {"JPEG’র", 6, 1, {{"’র", 4}}},
        {"কৌ\u09d7র", 4, 1, {{"ৗর", 2}}},
    };
    for (const Case& c : cases)
        EXPECT_THAT(tailsOf(trie, c.word, c.characters, c.before), ElementsAreArray(c.tails))
            << c.word;

    for (const char* text : {"ের", "দের", "\u200cর", "sের", "’র", "ৗর"})
        EXPECT_TRUE(trie.contains(text)) << text;
    for (const char* text : {"", "র", "ির", "েদ", "ছেলেদের", "x"})
        EXPECT_FALSE(trie.contains(text)) << text;
}

TEST(TailTrieTest, AVisitThatAnswersFalseEndsTheWalk) {
    const TailTrie trie({"ের", "দের", "েদের"});
    std::vector<std::size_t> cuts;
    trie.forEachTail(std::string("ছেলেদের"), 7, 1, [&](std::size_t cut, std::size_t) {
        cuts.push_back(cut);
        return cuts.size() < 2;
    });
    EXPECT_EQ(cuts.size(), 2u);
    EXPECT_TRUE(TailTrie().empty());
    EXPECT_FALSE(TailTrie().contains("ের"));
    EXPECT_THAT(tailsOf(TailTrie(), "কলমের", 5, 1), ::testing::IsEmpty());
}

}  // namespace
}  // namespace kolmira
