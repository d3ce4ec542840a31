// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/bijoy/bijoy2000.h"
#include "engine/base/utf8.h"
#include "engine/bijoy/cluster_table.h"
#include "engine/bijoy/kar_glyphs.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace zorel {
namespace {

// Checks the conversion to Bijoy both through unicode_to_bijoy and at the helpers below it. The
// table of cases runs whole strings through the converter, and the later tests take on the cluster
// table, the walk back to the word start, the cutting of tails and malformed input. Expected
// glyphs are mostly written as code points, which codes() turns into UTF-8 because the converter's
// output is UTF-8 as well: 0x4B becomes one byte, 0x2020 three. The tests share no changing state
// and can run in any order.
std::string codes(std::initializer_list<char32_t> code_points) {
    std::string out;
    for (char32_t cp : code_points) utf8::append(out, cp);
    return out;
}

// Values are given by position: a label, the Unicode input, then the expected output.
struct Case {
    const char* name;
    std::string text;
    std::string bijoy;
};

class BijoyConversion : public testing::TestWithParam<Case> {};

TEST_P(BijoyConversion, ConvertsToFontCodes) {
    // The label is printed on failure because the generated test names hold only an index;
    // GoogleTest allows no spaces in a test name, so the labels can't serve there.
    EXPECT_EQ(unicode_to_bijoy(GetParam().text), GetParam().bijoy) << GetParam().name;
}

// Inputs differ in one condition at a time, so a failure points at a branch. For কি the converter
// holds ক back, writes the sign as 0x77 and then the consonant as 0x4B. For ন্তু it writes the
// codes of ন্ত, drops the last one and adds 0x2018, leaving 0x161 and 0x2018. For ঢ with a
// separate nukta and u, the letter is composed first, which is why u comes out as 0x2013. New
// cases are best added at the end, as the index in a test's name follows its position.
INSTANTIATE_TEST_SUITE_P(
    Cases, BijoyConversion,
    testing::Values(
        Case{"i-kar before its consonant", "কি", codes({0x77, 0x4B})},
        Case{"e-kar at the start faces front", "কে", codes({0x2020, 0x4B})},
        Case{"e-kar after a vowel does not", "একে", codes({0x47, 0x2021, 0x4B})},
        Case{"e-kar after a space faces front", "আমি কে", "Avwg " + codes({0x2020, 0x4B})},
        Case{"e-kar after a conjunct at the start", "ক্ষে", codes({0x2020, 0xB6})},
        Case{"e-kar inside a word", "দেখে", codes({0x2020, 0x60, 0x2021, 0x4C})},
        Case{"oi-kar both forms", "কৈকৈ", codes({0x2C6, 0x4B, 0x2030, 0x4B})},
        Case{"o-kar wraps its consonant", "কো", codes({0x2020, 0x4B, 0x76})},
        Case{"ou-kar wraps its consonant", "কৌ", codes({0x2020, 0x4B, 0x160})},
        Case{"reph goes behind", "র্ক", codes({0x4B, 0xA9})},
        Case{"ya-phala", "ক্য", codes({0x4B, 0xA8})},
        Case{"reph behind ya-phala", "র্ক্য", codes({0x4B, 0xA8, 0xA9})},
        Case{"ra with zwj keeps a full ra", "র\u200D্য", codes({0x69, 0xA8})},
        Case{"explicit hasanta by zwnj", "ক্\u200C", codes({0x4B, 0x26})},
        Case{"hasanta at the end", "ক্", codes({0x4B, 0x26})},
        Case{"zwnj without hasanta is dropped", "ক\u200Cখ", "KL"},
        Case{"gu ligature", "গু", codes({0xB8})}, Case{"shu ligature", "শু", codes({0xEF})},
        Case{"hu ligature", "হু", codes({0xFB})}, Case{"ru", "রু", codes({0x69, 0x201C})},
        Case{"u after a hanging consonant", "কু", codes({0x4B, 0x7A})},
        Case{"u after a base-line consonant", "খু", codes({0x4C, 0x79})},
        Case{"u after a ra-phala", "প্রু", codes({0x63, 0xD6, 0x201C})},
        Case{"u after a five-letter ra-phala", "ন্দ্রু", codes({0x203A, 0x60, 0xAA, 0x201C})},
        Case{"u after ordinary ra-phala", "ক্রু", codes({0xB5, 0x79})},
        Case{"u after a la-phala", "প্লু", codes({0x63, 0xAD, 0x201C})},
        Case{"u after nta replaces the ta", "ন্তু", codes({0x161, 0x2018})},
        Case{"u after ssa-nna", "ষ্ণু", codes({0xF2, 0x7A})},
        Case{"u after ksa", "ক্ষু", codes({0xB6, 0x7A})},
        Case{"u after rra", "\u09DCু", codes({0x6F, 0x2013})}, Case{"u alone", "ু", codes({0x7A})},
        Case{"uu after ra", "রূ", codes({0x69, 0x192})},
        Case{"uu after a base-line consonant", "দূ", codes({0x60, 0x7E})},
        Case{"uu after a hanging consonant", "কূ", codes({0x4B, 0x201A})},
        Case{"uu after nna takes the low form", "ণূ", codes({0x59, 0x7E})},
        Case{"hri ligature", "হৃ", codes({0xFC})},
        Case{"vocalic r after a hanging consonant", "কৃ", codes({0x4B, 0x2026})},
        Case{"vocalic r after a base-line consonant", "দৃ", codes({0x60, 0x201E})},
        Case{"danda", "।", "|"}, Case{"double danda", "ক॥", "K\\"},
        Case{"latin and ascii digits pass", "abc 123!", "abc 123!"},
        Case{"bengali digits", "১২৩০", "1230"}, Case{"taka sign", "৳৫", "$5"},
        Case{"curly quotes", "\u2018ক\u2019 \u201Cখ\u201D",
             codes({0xD4, 0x4B, 0xD5, 0x20, 0xD2, 0x4C, 0xD3})},
        Case{"cluster without glyph", "ক্ঢ", ""}, Case{"empty text", "", ""},
        Case{"vocalic rr passes through", "কৄ", "Kৄ"},
        Case{"unassigned sign passes through", "ক\u09C5", "K\u09C5"},
        Case{"decomposed rra", "ড\u09BC", "o"}, Case{"decomposed yya", "য\u09BC", "q"},
        Case{"decomposed rha with u", "ঢ\u09BCু", codes({0x70, 0x2013})},
        Case{"sentence", "আমি বাংলায় গান গাই।", "Avwg evsjvq Mvb MvB|"},
        Case{"conjuncts and reph in a word", "কর্মকর্তা", "Kg©KZ©v"},
        Case{"conjunct with e-kar", "স্ত্রেণ", codes({0x2020, 0xAF, 0xBF, 0x59})}),
    [](const testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// Each entry goes through the whole converter, not just the lookup, so this also shows that
// splitting text into clusters and taking off reph, ya-phala or hasanta doesn't spoil an entry.
// The fixed count makes an added or lost entry fail here, which the loop alone would not notice.
TEST(BijoyClusterTable, EveryClusterConvertsAloneToItsCodes) {
    EXPECT_EQ(bijoy::CLUSTERS.size(), 260u);
    for (const auto& entry : bijoy::CLUSTERS)
        EXPECT_EQ(unicode_to_bijoy(entry.cluster), entry.bijoy) << entry.cluster;
}

TEST(BijoyClusterTable, SpotChecks) {
    EXPECT_EQ(bijoy::lookup_cluster("ক্ষ"), codes({0xB6}));
    EXPECT_EQ(bijoy::lookup_cluster("স্প্র"), codes({0xAF, 0x63, 0xD6}));
    EXPECT_EQ(bijoy::lookup_cluster("ন্ত্র"), codes({0x161, 0xBF}));
    EXPECT_EQ(bijoy::lookup_cluster("ঙ্ক্ষ"), codes({0x2022, 0xB6}));
    EXPECT_EQ(bijoy::lookup_cluster("\u09DC্গ"), codes({0xFF}));
    EXPECT_EQ(bijoy::lookup_cluster("\u201D"), codes({0xD3}));
    // A miss has to be an empty optional: the converter then adds no codes, which is how the case
    // "cluster without glyph" comes out empty.
    EXPECT_FALSE(bijoy::lookup_cluster("ক্ঢ"));
    EXPECT_FALSE(bijoy::lookup_cluster(""));
}

// The text holds two words ending in the same sign, one after a single conjunct and one after two
// separate consonants.
TEST(BijoyFrontFacing, WalksBackToTheWordStart) {
    const std::string text = "ক্ষে কখে";
    const auto at = [&](std::string_view needle, std::size_t from = 0) {
        return text.find(needle, from);
    };
    EXPECT_TRUE(bijoy::is_front_facing(text, 0));
    EXPECT_TRUE(bijoy::is_front_facing(text, at("ে")));
    // The search restarts one byte past the first sign, or it would find that one again. Going
    // back from the second sign, খ and then ক are met with no hasanta between them.
    EXPECT_FALSE(bijoy::is_front_facing(text, at("ে", at("ে") + 1)));
    // Byte 4 is the sign, after one byte of "a" and three of ক. A Latin letter neither ends the
    // walk nor counts as a consonant, so the start of the text decides.
    EXPECT_TRUE(bijoy::is_front_facing("aকে", 4));
}

TEST(BijoyLast, CutsWholeCharactersOnly) {
    EXPECT_EQ(bijoy::last("ক্ষ", 1), "ষ");
    EXPECT_EQ(bijoy::last("ক", 3), "ক");
    // The string is seven bytes long, so the cut falls on byte 4, the middle of the hasanta.
    EXPECT_FALSE(bijoy::last("ক্a", 1));
}

// Stray bytes are expected back unchanged and in place, with the valid syllable between them
// converted as usual. The input ends in the first two bytes of a three-byte character, so decoding
// at the very end of the text is covered too.
TEST(BijoyMalformedInput, InvalidUtf8DoesNotStopTheConversion) {
    std::string expected = "\xFF";
    expected.append(codes({0x77, 0x4B})).append("\xE0\xA6");
    EXPECT_EQ(unicode_to_bijoy("\xFF"
                               "কি\xE0\xA6"),
              expected);
}

}  // namespace
}  // namespace zorel
