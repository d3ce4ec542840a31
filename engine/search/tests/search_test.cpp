// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/base/utf8.h"
#include "engine/search/bangla.h"
#include "engine/search/fst.h"
#include "engine/search/fst_builder.h"
#include "engine/search/search_text.h"
#include "engine/search/tests/word_list.h"
#include "engine/search/word_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zorel {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

using test::WordList;

// Checks the search from the bottom up: the packed automaton, nodes and longest prefixes on top of
// it, input normalisation, the block search, and completion of Bengali text. Each test packs a
// small word list of its own, so results depend on the words written beside them and not on the
// built-in tables. The list object owns the packed array that its automaton views, so it has to
// stay alive while trees, tables and searches use it. Results are compared without regard to
// order.
TEST(Automaton, AcceptsExactlyItsWordsAndSharesSuffixes) {
    std::vector<std::string> words = {"কথা", "কোথা", "কোঠা", "কোঁথা", "আমি", "অমি", "হাত", "ক"};
    WordList list(words);
    for (const auto& w : words) EXPECT_TRUE(list.automaton.contains(w)) << w;
    for (std::string w : {"", "কো", "কথ", "আম", "কথাা", "থা", "ম"})
        EXPECT_FALSE(list.automaton.contains(w)) << w;
    // Minimal: the four words ending in "থা"/"ঠা" share their last states,
    // so adding many words with the same ending costs a few arcs each.
    std::vector<std::string> many;
    for (std::string head : {"ক", "খ", "গ", "ঘ", "চ", "ছ", "জ", "ঝ"}) many.push_back(head + "থালা");
    WordList shared(many);
    // Two header elements, eight root arcs for the heads, and four arcs for the shared "থালা".
    // Without sharing, each word would need five arcs, 42 elements in all.
    EXPECT_LE(shared.packed.size(), 2u + 8u + 4u);
}

TEST(Automaton, EmptyAndUnsortedInput) {
    WordList none({});
    // An empty list packs to two zeros, so the root is not final and has no arcs.
    EXPECT_FALSE(none.automaton.contains(""));
    EXPECT_FALSE(none.automaton.contains("ক"));
    // Out of order and with "হাত" twice: the builder itself has to sort and remove duplicates
    // before it adds keys.
    WordList unsorted({"হাত", "ক", "হাত", "অ"});
    EXPECT_TRUE(unsorted.automaton.contains("হাত"));
    EXPECT_TRUE(unsorted.automaton.contains("অ"));
}

TEST(Automaton, CharactersOutsideTheBengaliBlockNeverWalk) {
    WordList list({"হ", "ক\u200C", "র\u200D্"});
    FstTree tree(list.automaton);
    // U+20B9 has the low byte of হ (U+09B9); it must not find হ.
    EXPECT_FALSE(tree.matching_node("₹").has_value());
    EXPECT_FALSE(tree.matching_node("\u0AB9").has_value());  // Gujarati, same low byte
    EXPECT_TRUE(tree.matching_node("হ").has_value());
    EXPECT_TRUE(list.automaton.contains("ক\u200C"));
    EXPECT_TRUE(list.automaton.contains("র\u200D্"));
    // The first byte of a three-byte sequence on its own must not be taken for a Bengali character
    // or be skipped over.
    EXPECT_FALSE(tree.matching_node("ক\xE2").has_value());  // cut-off UTF-8
}

TEST(FstNode, CarriesItsTextAndLeavesTheOldNodeAlone) {
    WordList list({"কথা", "কথাটি"});
    FstTree tree(list.automaton);
    auto node = tree.matching_node("ক");
    ASSERT_TRUE(node);
    auto longer = node->get_matching_node("থা");
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->text(), "কথা");
    EXPECT_TRUE(longer->is_final());
    EXPECT_EQ(node->text(), "ক");
    EXPECT_FALSE(node->is_final());
    auto by_char = longer->get_matching_node_by_char(U'ট');
    ASSERT_TRUE(by_char);
    EXPECT_EQ(by_char->text(), "কথাট");
    // The only arc after "কথা" leads to "ট", the next character of "কথাটি".
    EXPECT_FALSE(longer->get_matching_node_by_char(U'ক'));
    // The "থ" matches and the vowel sign after it does not; a partial walk gives no node at all.
    EXPECT_FALSE(node->get_matching_node("থো"));
}

TEST(FstTree, LongestCommonPrefix) {
    WordList words({"ক"});  // unused by the key set, needed for the table
    // The blocks have no spellings because only the key automaton built from "c", "ch" and "chchh"
    // is under test.
    BlockTable table(words.automaton, {{"ch", {}, false}, {"chchh", {}, false}, {"c", {}, false}},
                     {});
    FstTree keys(table.patterns());
    struct Case {
        std::string text, prefix, rest;
        bool final;
    };
    // "chcx" stops at "chc", which lies on the way to "chchh" but is no key, so final is false
    // although the shorter key "ch" was passed. "cha" stops exactly on a key.
    for (const auto& c : std::vector<Case>{{"chchha", "chchh", "a", true},
                                           {"chcx", "chc", "x", false},
                                           {"cha", "ch", "a", true},
                                           {"x", "", "x", false},
                                           {"", "", "", false}}) {
        auto m = keys.match_longest_common_prefix(c.text);
        EXPECT_EQ(m.prefix, c.prefix) << c.text;
        EXPECT_EQ(m.rest, c.rest) << c.text;
        EXPECT_EQ(m.final, c.final) << c.text;
    }
}

TEST(FixString, Normalises) {
    struct Case {
        std::string in, out;
    };
    // A digit counts as a non-letter, so "1o" gives "1O", while the "o" in "ao" follows a letter
    // and stays small. Bengali letters are dropped, which leaves nothing of "আমি".
    for (const auto& c : std::vector<Case>{{" Ami ", "ami"},
                                           {"ore", "Ore"},
                                           {"k-o", "kO"},
                                           {"KO", "ko"},
                                           {"\u00A0\tami\u3000", "ami"},
                                           {"t``a1", "t``a1"},
                                           {"আমি", ""},
                                           {"o", "O"},
                                           {"ao", "ao"},
                                           {"1o", "1O"},
                                           {"", ""}})
        EXPECT_EQ(fix_string(c.in), c.out) << c.in;
}

// A small block table in the shape of the built-in one.
class SmallDictionary : public ::testing::Test {
protected:
    // "o" and "O" have the same spellings and differ only in whether the block may be skipped.
    // "jng" overlaps "j" followed by "n", so that choosing the longest key matters. The spelling
    // "1" has no byte in the Bengali alphabet and so can never match.
    SmallDictionary()
        : words_({"আমি", "অমি", "কথা", "কোথা", "কোঠা", "কোঁথা", "ওরা", "ওড়া", "জ্ঞান", "জন্মান", "আম",
                  "কাম"}),
          table_(words_.automaton,
                 {{"a", {"অ", "আ", "া"}, false},
                  {"m", {"ম"}, false},
                  {"i", {"ই", "ি"}, false},
                  {"k", {"ক"}, false},
                  {"o", {"অ", "ও", "ো"}, true},
                  {"O", {"অ", "ও", "ো"}, false},
                  {"th", {"থ", "ঠ"}, false},
                  {"r", {"র", "ড়"}, false},
                  {"j", {"জ"}, false},
                  {"jng", {"জ্ঞ"}, false},
                  {"n", {"ন", "ঞ"}, false},
                  {"1", {"১", "1", "এক"}, false}},
                 {"ঁ", "্", "্ম"}),
          suggest_(table_) {}

    // Members are initialised in this order and each is built from the one before it, so the
    // declarations must not be rearranged.
    WordList words_;
    BlockTable table_;
    WordSearch suggest_;
};

TEST_F(SmallDictionary, FindsEveryWordTheInputCanSpell) {
    struct Case {
        std::string input;
        std::vector<std::string> words;
    };
    // For "jnan" the blocks are j, n, a, n. "জ্ঞান" takes the mark "্" after "জ" and then "ঞ" for
    // n; "জন্মান" takes "ন" for n and then the mark "্ম". "amix" stops at the unknown "x" and
    // keeps what "ami" found, whereas "xyz" has no block to start from and finds nothing.
    for (const auto& c : std::vector<Case>{
             {"ami", {"আমি", "অমি"}},
             // "o" may be skipped after a consonant; a chandrabindu may follow any block.
             {"kotha", {"কথা", "কোথা", "কোঠা", "কোঁথা"}},
             // A leading "O" may not be skipped.
             {"Ora", {"ওরা", "ওড়া"}},
             {"ora", {"ওরা", "ওড়া"}},
             // "jn" is only the start of a longer key: j, then n.
             {"jnan", {"জ্ঞান", "জন্মান"}},
             {"am", {"আম"}},
             {"kam", {"কাম"}},
             // The part after a lone trailing backtick is ignored.
             {"ami`", {"আমি", "অমি"}},
             {" AMI ", {"আমি", "অমি"}},
             {"", {}},
             {"`ami", {}},
             {"xyz", {}},
             {"1", {}},
             {"amix", {"আমি", "অমি"}},
         })
        EXPECT_THAT(suggest_.suggest(c.input), UnorderedElementsAreArray(c.words)) << c.input;
}

TEST_F(SmallDictionary, SameWordByTwoSpellingsComesOnce) {
    // "ক" + "্" as a mark and "ক্" as a spelling would both reach the same text.
    WordList words({"ক্ষ"});
    // Three routes lead to the word: "ক" with "্ষ", "ক্" with "ষ", and "ক" plus the mark with "ষ".
    BlockTable table(words.automaton, {{"k", {"ক", "ক্"}, false}, {"x", {"ষ", "্ষ"}, false}}, {"্"});
    EXPECT_THAT(WordSearch(table).suggest("kx"), UnorderedElementsAre("ক্ষ"));
}

TEST_F(SmallDictionary, LongAndOddInputsStayBounded) {
    // The first "o" becomes "O" and leaves the paths "অ" and "ও". Each later "o" may be skipped,
    // so those two stay live to the end, but neither is a word.
    EXPECT_THAT(suggest_.suggest(std::string(200, 'o')), IsEmpty());
    // "a" may not be skipped and no word has two in a row, so the second one empties the live set
    // and ends the search.
    EXPECT_THAT(suggest_.suggest(std::string(200, 'a')), IsEmpty());
    EXPECT_THAT(suggest_.suggest("!!!...```"), IsEmpty());
}

TEST(BanglaSuggest, CompletesByOneCharacterOrUpToFive) {
    // Counted from "কথাগ", the three longest words are 3, 5 and 6 characters away, so the last
    // lies just past the limit of five.
    WordList list(
        {"ক", "কথ", "কথা", "কথাটি", "কথাগুলো", "কথাগুলোতে", "কথাগুলোতেও", "কথ\u200Cা", "কা", "কাজ"});
    std::vector<char32_t> alphabet = {U'া', U'ি', U'ো', U'ু',  U'ক', U'গ', U'জ',
                                      U'ট', U'ত', U'থ', U'ল', U'ে', U'ও'};
    // One character allows one more: "কথা" and "কাজ" are two away and stay out.
    EXPECT_THAT(bangla::suggest("ক", list.automaton, alphabet), UnorderedElementsAre("কথ", "কা"));
    // Four characters: 1 to 5 more, never the prefix itself, never past an
    // outside character (ZWNJ).
    EXPECT_THAT(bangla::suggest("কথাগ", list.automaton, alphabet),
                UnorderedElementsAre("কথাগুলো", "কথাগুলোতে"));
    EXPECT_THAT(bangla::suggest("কথ", list.automaton, alphabet), UnorderedElementsAre("কথা"));
    // Three characters still allow just one more, and "কথাটি" needs two.
    EXPECT_THAT(bangla::suggest("কথা", list.automaton, alphabet), IsEmpty());
    EXPECT_THAT(bangla::suggest("", list.automaton, alphabet), IsEmpty());
    // No word starts with "খ", so there is no start node; the sign in the next check has no stored
    // byte at all.
    EXPECT_THAT(bangla::suggest("খ", list.automaton, alphabet), IsEmpty());
    EXPECT_THAT(bangla::suggest("₹", list.automaton, alphabet), IsEmpty());
}

}  // namespace
}  // namespace zorel
