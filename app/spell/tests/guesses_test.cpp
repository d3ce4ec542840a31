// SPDX-License-Identifier: GPL-3.0-or-later
// Guesses: the single-deletion index, the bounded distance over
// user-perceived characters and the three-key order.
#include "test_support.h"

#include "app/spell/slip_distance.h"
#include "app/spell/unicode_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace kolmira {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::checkerOf;

TEST(Deletes1Test, VariantsCountCharactersNotCodePoints) {
    struct Case {
        const char* word;
        std::vector<std::string> variants;
    };
    const Case cases[] = {
        {"", {""}},
        {"ক", {"ক"}},
        {"কা", {"কা"}},  // consonant + vowel sign: one character
        {"মামি", {"মামি", "মি", "মা"}},
        {"কলল", {"কলল", "লল", "কল", "কল"}},  // repeats are kept
        {"\u09ac\u09c7\u09be\u09a8", {"বোন", "ন", "বো"}},  // composed first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KolmiraSpellServerDelegate::deletes1(c.word), c.variants) << c.word;
    }
}

TEST(BoundedDistanceTest, TableOfPairs) {
    const auto checker = checkerOf({"কমলাকে", "মামি", "বাংলা", "কল", "abcdef", "uvwxyz"});
    const auto& index = checker->index();
    auto distance = [&](const char* a, const char* b) {
        std::vector<CharacterId> x;
        std::vector<CharacterId> y;
        index.characterIds(a, x);
        index.characterIds(b, y);
        return boundedCharacterDistance(x, y);
    };
    struct Case {
        const char* a;
        const char* b;
        int distance;
    };
    const Case cases[] = {
        {"কমলা", "কমলা", 0},
        {"কমলা", "কমল", 1},    // লা against ল: one substitution
        {"মামি", "মা", 1},     // মি is one character, two code points
        {"কমলা", "কল", 2},
        {"কমলা", "ক", 2},
        {"কমলাকে", "ক", 3},    // lengths differ by three
        {"কমলা", "বাংলা", 2},
        {"কল", "", 2},         // the empty word is as far as the other's length
        {"", "", 0},
        {"abcdef", "uvwxyz", 3},  // gives up once a whole row exceeds 2
        {"কমলা", "কমলাকমলা", 3},
        {"ab", "ba", 2},        // no transpositions
    };
    for (const auto& c : cases) {
        EXPECT_EQ(distance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(distance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

// The checker skips its slip guard when no everyday word shares the typed
// word's skeleton, so every slip source must share it; other words mostly not.
TEST(SlipSkeletonTest, SharedByEverySlipSourceOnly) {
    for (const char* word :
         {"পরীক্ষা", "ব্যক্তিগত", "দারুণ", "জায়গা", "চাঁদ", "বাড়ির", "উৎসব", "ঈদের"}) {
        const std::uint64_t skeleton = slipSkeleton(word);
        std::size_t sources = 0;
        forEachSlipSource(word, [&](const std::string& source) {
            ++sources;
            EXPECT_EQ(slipSkeleton(source), skeleton) << word << " -> " << source;
        });
        EXPECT_GT(sources, 0u) << word;
    }
    EXPECT_NE(slipSkeleton("কলম"), slipSkeleton("কমল"));
    EXPECT_NE(slipSkeleton("বাড়ি"), slipSkeleton("গাড়ি"));
}

TEST(GuessesTest, OrderIsDistanceThenLengthDifferenceThenText) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        const char* query;
        std::vector<std::string> guesses;
    };
    const Case cases[] = {
        // One edit beats two, whatever the text order.
        {"distance first", {"লমক", "শলম"}, "কলম", {"শলম", "লমক"}},
        // At one edit, the query's length first: কমলা (three characters)
        // before কমলক although it sorts after it as text; a character
        // shorter and a character longer tie, so text decides (কম, কমলক).
        // মলক is two edits away; কাজল is two edits away too but shares no
        // single deletion with the query, so the index never offers it.
        {"length before text",
         {"কমল", "অমল", "কমলে", "কম", "কমলক", "মলক", "কমলা", "কাজল"},
         "কমল",
         {"অমল", "কমলা", "কমলে", "কম", "কমলক", "মলক"}},
        // Same length against a character shorter, the shorter one sorting
        // first as text.
        {"same length before shorter", {"কলম", "কলমখ"}, "কলমঘ", {"কলমখ", "কলম"}},
        // Equal distance and length: plain text order, with no preference for
        // letters writers often confuse (ণ typed for ন).
        {"text last", {"গান", "গাও", "গাই"}, "গাণ", {"গাই", "গাও", "গান"}},
        {"text order, not likeness", {"বাংলাদেশ", "বাংলাদেব"}, "বাংলাদেস",
         {"বাংলাদেব", "বাংলাদেশ"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkerOf(c.words)->suggestGuesses(c.query, GuessOrder::Plain), c.guesses) << c.name;
        EXPECT_EQ(checkerOf(c.words)->suggestions(c.query, 8), c.guesses) << c.name;
    }
}

TEST(GuessesTest, NeverTheQueryItself) {
    const auto checker = checkerOf({"গান", "গাল", "গা"});
    EXPECT_THAT(checker->suggestGuesses("গান"), ElementsAre("গাল", "গা"));
    // A decomposed spelling of a listed word is the same word.
    const auto vowels = checkerOf({"বোন", "বোনা"});
    EXPECT_THAT(vowels->suggestGuesses("\u09ac\u09c7\u09be\u09a8"), ElementsAre("বোনা"));
}

TEST(GuessesTest, OneCharacterQueryGetsOnlyTwoCharacterWordsContainingIt) {
    const auto checker = checkerOf({"ক", "খ", "কখ", "খক", "কল", "খল", "কলম"});
    EXPECT_THAT(checker->suggestGuesses("ক", GuessOrder::Plain), ElementsAre("কখ", "কল", "খক"));
}

TEST(GuessesTest, EmptyQueryAndEmptyListGiveNothing) {
    EXPECT_THAT(checkerOf({"ক", "কখ", ""})->suggestGuesses(""), IsEmpty());
    EXPECT_THAT(checkerOf({})->suggestGuesses("আমি"), IsEmpty());
}

TEST(GuessesTest, AtMostEightAndTheLimitIsHonoured) {
    const auto checker =
        checkerOf({"কলা", "খলা", "গলা", "ঘলা", "চলা", "ছলা", "জলা", "ঝলা", "টলা", "ঠলা"});
    EXPECT_EQ(checker->suggestGuesses("ডলা").size(), 8u);
    EXPECT_EQ(checker->suggestions("ডলা", 3), (std::vector<std::string>{"কলা", "খলা", "গলা"}));
    EXPECT_EQ(checker->suggestions("ডলা", 100).size(), 10u);
}

TEST(GuessesTest, UnknownCharactersInTheQueryStillFindNeighbours) {
    const auto checker = checkerOf({"আমি", "আমার"});
    // ঋ and ❤ never occur in the list; replacing or adding one is one edit.
    EXPECT_THAT(checker->suggestGuesses("ঋমি"), ElementsAre("আমি"));
    EXPECT_THAT(checker->suggestGuesses("আমি❤"), ElementsAre("আমি"));
}

// The default order: the word most probably meant first, by how common the
// slip is and how often the word is used.
TEST(LikelyGuessesTest, CommonSlipsAndCommonWordsComeFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        WordFrequencies frequencies;
        const char* typed;
        const char* first;   // Likely order
        const char* plain;   // what the plain order puts first instead
    };
    const Case cases[] = {
        {"ন for ণ", {"গাই", "গাও", "গান"}, {}, "গাণ", "গান", "গাই"},
        {"স for শ", {"বাংলাদেব", "বাংলাদেশ"}, {}, "বাংলাদেস", "বাংলাদেশ", "বাংলাদেব"},
        {"ী for ি", {"পাখা", "পাখি"}, {}, "পাখী", "পাখি", "পাখা"},
        {"য for জ", {"যাব", "জাত"}, {}, "জাব", "যাব", "জাত"},
        {"র for ড়", {"বক", "বড়"}, {}, "বর", "বড়", "বক"},
        {"chandrabindu left out, although the other word is commoner",
         {"চার", "চাঁদ"}, {{"চার", 3000}, {"চাঁদ", 300}}, "চাদ", "চাঁদ", "চাঁদ"},
        // ল্ল is one character, so বলল is two characters away: only the
        // slip look-up finds it.
        {"a hasanta put in, two characters away", {"বল", "বলল"}, {{"বলল", 306}}, "বল্ল", "বলল", "বল"},
        // Leaving a character out is the commonest edit no Bengali slip
        // explains, but costs more than a confused letter.
        {"a character left out before one changed", {"কল", "কমল"}, {}, "কম", "কমল", "কল"},
        {"a confused letter before a character left out", {"গাণক", "গান"}, {}, "গাণ", "গান", "গান"},
        {"the commoner of two equal slips", {"আমরা", "আমার", "আর"},
         {{"আমার", 33644}, {"আমরা", 5000}, {"আর", 20000}}, "আমর", "আমার", "আমরা"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto checker = checkerOf(c.words, c.frequencies);
        const auto likely = checker->suggestGuesses(c.typed);
        ASSERT_FALSE(likely.empty()) << c.name;
        // Compared canonically: guesses write ড় as the typed word does.
        EXPECT_EQ(toNfc(likely.front()), toNfc(c.first)) << c.name;
        const auto plainFirst = checker->suggestGuesses(c.typed, GuessOrder::Plain);
        ASSERT_FALSE(plainFirst.empty()) << c.name;
        EXPECT_EQ(toNfc(plainFirst.front()), toNfc(c.plain)) << c.name;
        // The likely order offers every word the plain order does.
        auto plain = checker->suggestions(c.typed, 100);
        auto all = checker->suggestions(c.typed, 100, GuessOrder::Likely);
        std::sort(plain.begin(), plain.end());
        std::sort(all.begin(), all.end());
        EXPECT_TRUE(std::includes(all.begin(), all.end(), plain.begin(), plain.end())) << c.name;
    }
}

}  // namespace
}  // namespace kolmira
