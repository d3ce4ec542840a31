// SPDX-License-Identifier: GPL-3.0-or-later
// Finding misspelled words in running text: which words are checked, the
// word count, UTF-16 ranges, and text that is not well-behaved.
#include "app/spell/unicode_text.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>

namespace kolmira {
namespace {

using testing::checkerOf;

class SpellCheckingTest : public ::testing::Test {
protected:
    std::unique_ptr<KolmiraSpellServerDelegate> checker =
        checkerOf({"আমি", "বাংলায়", "গান", "গাই", "বোন", "যায়", "abcগান"});

    // The first misspelled word as text, with the word count.
    std::pair<std::string, std::size_t> firstMisspelled(std::u16string_view text) const {
        std::size_t count = 99;
        const TextRange range = checker->findMisspelledWord(text, count, false);
        if (!range.found()) return {"", count};
        EXPECT_LE(range.location + range.length, text.size());
        return {toUtf8(text.substr(range.location, range.length)), count};
    }
};

TEST_F(SpellCheckingTest, WhichWordsAreMisspelled) {
    struct Case {
        const char* word;
        bool correct;
    };
    const Case cases[] = {
        {"আমি", true},
        {"ভুলল", false},
        {"hello", true},           // no Bengali letter: never reported
        {"Hello123", true},
        {"১২৩", true},             // Bengali digits are a number, not a spelling
        {"৳৫০০", true},
        {"abcগান", true},          // mixed, but listed exactly
        {"xyzগান", false},         // mixed and not listed
        {"\u09ac\u09c7\u09be\u09a8", true},  // ো written as ে + া
        {"\u09af\u09be\u09df", true},        // য় as one code point
        {"\u09be", false},         // a vowel sign on its own
        {"", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checker->isCorrect(c.word), c.correct) << c.word;
    }
}

// The checker's quick path for Bengali text must agree with ICU on the
// forms normalisation changes.
TEST(NormalFormTest, QuickPathAgreesWithIcu) {
    const char* const texts[] = {
        "আমি বাংলায় গান গাই",   // plain, য় as য + nukta
        "\u09af\u09bc",         // য় as NFC writes it
        "\u09df",               // য় precomposed
        "\u09a1\u09bc",         // ড় as NFC writes it
        "\u09dc",               // ড় precomposed
        "\u09dd",               // ঢ় precomposed
        "\u09cb",               // ো
        "\u09c7\u09be",         // its two halves
        "\u09c7\u09d7",         // ৌ in two halves
        "ক\u09bc\u09cd",        // nukta before a hasanta
        "ক\u09cd\u09bc",        // nukta after a hasanta
        "ক\u09cd\u200cষ",       // ZWNJ
        "র\u200d\u09cd\u09af",  // ZWJ
        "abc",                  // no Bengali
        "গান\u0301",            // another script's combining mark
        "\xe0\xa6",             // cut short
        "\xe0\xa6\x95\xff",     // a stray byte
        "",
    };
    for (const char* text : texts) {
        const std::string_view t(text);
        const bool wellFormed = toUtf8(toUtf16(t)) == t;
        UErrorCode status = U_ZERO_ERROR;
        std::string normal;
        icu::Normalizer2::getNFCInstance(status)
            ->normalize(icu::UnicodeString::fromUTF8(t), status)
            .toUTF8String(normal);
        ASSERT_TRUE(U_SUCCESS(status));
        EXPECT_EQ(isNfc(t), wellFormed && normal == t) << text;
        if (wellFormed) {
            EXPECT_EQ(toNfc(t), normal) << text;
        }
    }
}

TEST_F(SpellCheckingTest, SecondWordOfThreeIsFoundWithCountTwo) {
    std::size_t count = 0;
    const std::u16string text = u"আমি ভুলল গান";
    const TextRange range = checker->findMisspelledWord(text, count, false);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(range, (TextRange{4, 4}));
}

TEST_F(SpellCheckingTest, CountOnlyCountsEveryWordAndReportsNothing) {
    std::size_t count = 0;
    const TextRange range = checker->findMisspelledWord(u"ভুলল আমি, hello! ১২৩ ভুলল।", count, true);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(range, TextRange{});
    EXPECT_EQ(range.length, 0u);
}

TEST_F(SpellCheckingTest, NoMisspellingCountsAllWords) {
    EXPECT_EQ(firstMisspelled(u"আমি বাংলায় গান গাই। Hello, world 42."),
              std::make_pair(std::string(), std::size_t{7}));
    EXPECT_EQ(firstMisspelled(u""), std::make_pair(std::string(), std::size_t{0}));
    EXPECT_EQ(firstMisspelled(u" ।,!? \n"), std::make_pair(std::string(), std::size_t{0}));
}

TEST_F(SpellCheckingTest, RangesAreUtf16AcrossAwkwardText) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string word;
        std::size_t count;
        std::size_t location;
    };
    const Case cases[] = {
        // An emoji outside the BMP takes two UTF-16 units and is no word.
        {"emoji", u"আমি 😀 ভুলল", "ভুলল", 2, 7},
        {"emoji sequence", u"👩‍👩‍👧 গান ভুলল", "ভুলল", 2, 13},
        {"Latin first", u"hello ভুলল", "ভুলল", 2, 6},
        {"danda", u"গান।ভুলল", "ভুলল", 2, 4},
        // Unpaired surrogates, as a UTF-16 caller may send them.
        {"lone high surrogate", std::u16string(u"আমি ") + char16_t(0xD800) + u" ভুলল", "ভুলল", 2, 6},
        {"lone low surrogate inside a word", std::u16string(u"গা") + char16_t(0xDC00) + u"ন আমি",
         "", 0, 0},
        // Vowel signs with no consonant before them.
        {"leading mark", u"\u09bf\u09bf আমি ভুলল", "ভুলল", 2, 7},
        {"mark after space", u"আমি \u09be ভুলল", "ভুলল", 2, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t count = 0;
        const TextRange range = checker->findMisspelledWord(c.text, count, false);
        if (c.word.empty()) {
            // Only that no crash happens and what is reported lies in the text.
            if (range.found()) {
                EXPECT_LE(range.location + range.length, c.text.size());
            }
            continue;
        }
        ASSERT_TRUE(range.found());
        EXPECT_EQ(toUtf8(std::u16string_view(c.text).substr(range.location, range.length)), c.word);
        EXPECT_EQ(range.location, c.location);
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(SpellCheckingTest, MegabyteOfTextFindsTheLastWord) {
    std::u16string text;
    std::size_t words = 0;
    while (text.size() < 512 * 1024) {  // 1 MB of UTF-16
        text += u"আমি বাংলায় গান গাই। ";
        words += 4;
    }
    const std::size_t location = text.size();
    text += u"ভুলল";
    std::size_t count = 0;
    const TextRange range = checker->findMisspelledWord(text, count, false);
    EXPECT_EQ(range, (TextRange{location, 4}));
    EXPECT_EQ(count, words + 1);
}

TEST_F(SpellCheckingTest, EmptyListFlagsEveryBengaliWord) {
    const auto empty = checkerOf({});
    std::size_t count = 0;
    EXPECT_EQ(empty->findMisspelledWord(u"hello আমি", count, false), (TextRange{6, 3}));
    EXPECT_EQ(count, 2u);
    EXPECT_TRUE(empty->isCorrect("hello"));
}

TEST_F(SpellCheckingTest, ForEachWordVisitsEveryMisspelling) {
    std::vector<std::pair<TextRange, bool>> seen;
    checker->forEachWord(u"ভুলল আমি ভুলও", [&](TextRange range, bool misspelled) {
        seen.emplace_back(range, misspelled);
        return true;
    });
    const std::vector<std::pair<TextRange, bool>> expected{
        {{0, 4}, true}, {{5, 3}, false}, {{9, 4}, true}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace kolmira
