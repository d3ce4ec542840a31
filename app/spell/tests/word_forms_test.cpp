// SPDX-License-Identifier: GPL-3.0-or-later
// Words spelled right by their parts: a listed stem with an ending that fits
// it, compounds, a number with a classifier, joiners beside a hasanta,
// spellings allowed either way, foreign words with endings; and the slips
// that such parts must never excuse.
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kolmira {
namespace {

using testing::checkerOf;
using ::testing::ElementsAre;

const std::vector<std::string> words = {"কলম",    "বাংলা", "বই", "ছাত্র", "মা",    "পরীক্ষা",
                                        "সাধারণ", "ফাইল",  "ক",  "র্যাব", "বিদ্যুৎ", "জায়গা"};
const std::vector<std::string> endings = {"ের", "র",  "য়", "য়ের", "টা",  "টি",   "টির",
                                          "রা", "কে", "ই", "গুলো", "েরা", "থেকে", "পুর্ণ"};

TEST(WordFormsTest, EndingsThatFitTheirStem) {
    const auto checker = checkerOf(words, {}, endings);
    for (const char* word :
         {"কলমের", "বাংলার", "বাংলায়", "বইয়ের", "মায়ের", "ছাত্ররা", "ছাত্রের", "ছাত্রেরা", "মাকে",
          "ফাইলটির", "পরীক্ষায়", "কলমই", "বইগুলো", "জায়গায়", "বাংলা\u09df" /* য় as one letter */}) {
        EXPECT_TRUE(checker->isCorrect(word)) << word;
    }
}

TEST(WordFormsTest, PartsNeverExcuseASlip) {
    const auto checker = checkerOf(words, {}, endings);
    for (const char* word : {
             "কলমর", "বাংলাের", "বইয়", "বিদ্যুৎের",  // an ending that does not fit how the stem ends
             "পরিক্ষায়", "সাধারনের", "কলনের",       // a slip inside the stem, or at its end
             "কলমেড়", "কলমরের", "ফাইলটীর", "বইগুলে",  // a slip inside the ending
             "কের",                                  // a stem of one letter
             "কলমথেকে", "কলমপুর্ণ",                    // a postposition, a misspelt ending
             "কলমেরের",                              // the ending twice
         }) {
        EXPECT_FALSE(checker->isCorrect(word)) << word;
    }
}

TEST(WordFormsTest, AnInflectionOfARareStemThatIsASlipOfACommonWordIsFlagged) {
    const auto checker =
        checkerOf({"মণ", "মনে", "কলম"}, {{"মনে", 5000}, {"মণ", 2}, {"কলম", 40}}, {"ে"});
    EXPECT_FALSE(checker->isCorrect("মণে"));  // ন/ণ of মনে, not মণ + ে
    EXPECT_TRUE(checker->isCorrect("কলমে"));  // no commoner word one slip away
}

TEST(WordFormsTest, CompoundsOfAListedWordAndAHead) {
    const std::vector<std::string> listed = {"লেখ", "চিত্র", "মুদ্রণ",   "যন্ত্র",
                                             "পর",  "কলম",  "যন্ত্রণা", "ফাইল"};
    const auto checker = checkerOf(listed, {}, endings, {"চিত্র", "যন্ত্র"});
    for (const char* word : {"লেখচিত্র", "মুদ্রণযন্ত্র", "লেখচিত্রের", "মুদ্রণযন্ত্রগুলো"})
        EXPECT_TRUE(checker->isCorrect(word)) << word;
    for (const char* word : {
             "লেখমুদ্রণ",               // মুদ্রণ closes no compounds
             "পরচিত্র",                // a modifier of two letters
             "মুদ্রনযন্ত্র", "লেখচিত্রর",  // a slip in the modifier, an ending that does not fit
             "লেখচীত্র",               // a slip in the head
             "কলমযন্ত্রনা",  // a slip of the listed যন্ত্রণা after a modifier
             "মুদ্রণযন্ত্রন",  // a head with a letter too many
         }) {
        EXPECT_FALSE(checker->isCorrect(word)) << word;
    }
    // One common slip away the word is listed: a slip, not a compound.
    const auto guarded =
        checkerOf({"কলম", "লেখ", "যন্ত্র", "কলমযন্ত্রী"}, {}, endings, {"যন্ত্র", "যন্ত্রি"});
    EXPECT_FALSE(guarded->isCorrect("কলমযন্ত্রি"));
    EXPECT_TRUE(guarded->isCorrect("লেখযন্ত্র"));
}

TEST(WordFormsTest, SandhiCompounds) {
    const std::vector<std::string> listed = {"প্রথম", "শেষ", "অংশ",  "রেখা", "অঙ্কন", "সূর্য",
                                             "উদয়",  "নর",  "ইন্দ্র", "কলম",  "মুদ্রা", "মুদ্রাংশ"};
    const auto checker = checkerOf(listed, {}, endings, {}, {"অংশ", "অঙ্কন", "উদয়", "ইন্দ্র"});
    for (const char* word : {"প্রথমাংশ", "শেষাংশ", "প্রথমাংশের",  // অ + অ, and with an ending
                             "রেখাঙ্কন",                         // a modifier's final া joined
                             "সূর্যোদয়", "কলমেন্দ্র"})              // অ + উ, অ + ই
        EXPECT_TRUE(checker->isCorrect(word)) << word;
    for (const char* word : {
             "প্রথমংশ", "প্রথমোংশ",  // no sign, or the sign of another vowel
             "প্রথামাংশ",           // a slip in the modifier
             "কলমাংষ",             // a slip in the head
             "নরাংশ",              // a modifier of two letters
             "প্রথমাঙ্কনা",          // a head with a letter too many
             "মুদ্রাংষ",             // one slip from the listed মুদ্রাংশ
         }) {
        EXPECT_FALSE(checker->isCorrect(word)) << word;
    }
}

TEST(WordFormsTest, SpellingsAllowedEitherWay) {
    const auto checker = checkerOf({"অঙ্ক", "সংগীত", "পশ্চাৎ", "উৎস", "গামী"}, {}, endings);
    for (const char* word : {"অংক", "অংকের", "সঙ্গীত",  // ং or ঙ্ before ক খ গ ঘ
                             "পশ্চাত\u09cd\u200d", "উৎ\u200dস"})  // ৎ as ত্‍, and ৎ‍
        EXPECT_TRUE(checker->isCorrect(word)) << word;
    for (const char* word : {"অঙক", "অংঙ্ক", "সংজীত", "অংশ",  // ং only for ঙ্, before a velar only
                             "পশ্চাত\u09cd", "পশ্চাত"})        // a bare hasanta, no hasanta
        EXPECT_FALSE(checker->isCorrect(word)) << word;
}

TEST(WordFormsTest, ForeignWordsWithEndingsAndAbbreviations) {
    const auto checker = checkerOf(words, {}, endings);
    for (const char* word : {"JPEG'র", "GtkWindow'টির", "URL’টি", "URLটি", "FTP'কে", "কলম'টি",
                             "বাংলা'র", "FTP'এর",  // after an apostrophe, এর for ের
                             "ইউ.আর.এল", "জি.টি.কে", "এক্সএমএল", "আরজিবিএ"})
        EXPECT_TRUE(checker->isCorrect(word)) << word;
    for (const char* word : {
             "URLের",                  // a sign straight after a Latin letter
             "JPEG'কলম", "'র",         // no ending after the apostrophe, nothing before it
             "কলন'টি",                 // the Bengali word before it misspelt
             "URLটীর",                 // a slip in the ending
             "JPEG'র'র",  // two apostrophes
             "আরও.কলম", "এম.", "আরএ",  // a part that is no letter name; one name; two together
         }) {
        EXPECT_FALSE(checker->isCorrect(word)) << word;
    }
}

TEST(WordFormsTest, NumbersWithClassifiersAndDateEndings) {
    const auto checker = checkerOf(words, {}, endings);
    for (const char* word : {"২টা", "১০টির", "3টি", "২১শে", "৫ই", "১লা", "৪ঠা"})
        EXPECT_TRUE(checker->isCorrect(word)) << word;
    for (const char* word : {"২ের", "২কলম", "২টাা", "১০টীর"})
        EXPECT_FALSE(checker->isCorrect(word)) << word;
}

TEST(WordFormsTest, JoinersOnlyBesideAHasanta) {
    const auto checker = checkerOf(words, {}, endings);
    EXPECT_TRUE(checker->isCorrect("র\u200d্যাব"));    // ZWJ before the hasanta: র‍্যাব
    EXPECT_TRUE(checker->isCorrect("র\u200d্যাবের"));  // and with an ending
    EXPECT_FALSE(checker->isCorrect("ক\u200cলম"));    // a ZWNJ between two letters
    EXPECT_FALSE(checker->isCorrect("কলম\u200d"));
}

TEST(WordFormsTest, WithoutEndingsOnlyListedWordsAreCorrect) {
    const auto checker = checkerOf(words);
    for (const char* word : {"কলমের", "২টা", "র\u200d্যাব"})
        EXPECT_FALSE(checker->isCorrect(word)) << word;
    EXPECT_TRUE(checker->isCorrect("কলম"));
}

TEST(WordFormsTest, GuessesWriteNuktaLettersAsTheWordDoes) {
    const auto checker = checkerOf({"জায়গা"});
    EXPECT_THAT(checker->suggestGuesses("জাযগা"),
                ElementsAre("জা\u09dfগা"));  // one letter, as typed
    EXPECT_THAT(checker->suggestGuesses("জা\u09dfগ"), ElementsAre("জা\u09dfগা"));
    EXPECT_THAT(checker->suggestGuesses("জা\u09af\u09bcগ"),
                ElementsAre("জা\u09af\u09bcগা"));  // two, as typed
}

}  // namespace
}  // namespace kolmira
