// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/text/punctuation.h"

#include "engine/base/utf8.h"
#include "engine/text/bengali.h"

#include <gtest/gtest.h>

#include <string>

namespace zorel {
namespace {

// Checks the word splitting, quoting and cleaning functions, and with them the character classes
// and UTF-8 helpers they are used alongside. Each split case holds an input, its language flag and
// the three expected parts; one loop runs them all and also checks that the parts join back to the
// input. The other tests build their values directly and compare the results with literals. The
// tests share no state, so their order does not matter.
struct SplitCase {
    std::string text;
    bool bengali;
    std::string preceding, word, trailing;
};

TEST(SplittedString, CutsPunctuationAroundTheWord) {
    const SplitCase cases[] = {
        {"", false, "", "", ""},
        {"...", false, "...", "", ""},
        {"(ami),", false, "(", "ami", "),"},
        {"\"ami'\"", false, "\"", "ami", "'\""},
        {"ami:", false, "", "ami:", ""},
        {"ami:", true, "", "ami", ":"},
        {"ami:`", false, "", "ami", ":`"},
        {"ami`", false, "", "ami`", ""},
        {"ami.`", false, "", "ami", ".`"},
        {"ami``", false, "", "ami``", ""},
        {"ami`.", false, "", "ami`", "."},
        {":ami", false, "", ":ami", ""},
        {"`ami", false, "", "`ami", ""},
        {"$ami^", false, "", "$ami^", ""},
        {"a-b", false, "", "a-b", ""},  // inner punctuation stays in the word
        {"আমি।", true, "", "আমি", "।"},
        {"।আমি,।", true, "।", "আমি", ",।"},
        {"আমি:।", true, "", "আমি", ":।"},
        {"(:", false, "(", ":", ""},
        {"::", true, "", "", "::"},
    };
    for (const auto& c : cases) {
        // The parts are views into c.text, which lives in the array for longer than s does.
        const auto s = SplittedString::split(c.text, c.bengali);
        EXPECT_EQ(s.preceding(), c.preceding) << c.text << " bengali=" << c.bengali;
        EXPECT_EQ(s.word(), c.word) << c.text << " bengali=" << c.bengali;
        EXPECT_EQ(s.trailing(), c.trailing) << c.text << " bengali=" << c.bengali;
        // Joining must give back the input byte for byte, so no case may lose or repeat a
        // character at a cut.
        EXPECT_EQ(s.joined(), c.text);
    }
}

TEST(SplittedString, MapConvertsOnlyThePunctuation) {
    // The text needs a name of its own: word() still views it after map has replaced the two ends.
    const std::string text = "((ami)).";
    auto s = SplittedString::split(text, false);
    s.map([](std::string_view part) {
        std::string tagged("<");  // appended: GCC 12 -O3 warns falsely (-Wrestrict) on "<" + ...
        tagged.append(part).push_back('>');
        return tagged;
    });
    EXPECT_EQ(s.preceding(), "<((>");
    EXPECT_EQ(s.word(), "ami");
    EXPECT_EQ(s.trailing(), "<)).>");
    // A copy keeps its own text, also after the original is gone.
    const SplittedString copy = [&] {
        SplittedString local = s;
        return local;
    }();
    // Changing s must not show in the copy, which has to hold its own strings and not views into
    // those of s or local.
    s.set_ends("x", "y");
    EXPECT_EQ(copy.joined(), "<((>ami<)).>");
}

TEST(SmartQuoter, OpensBeforeAndClosesAfterTheWord) {
    const auto quoted = smart_quoter(SplittedString("\"", "ami", "'\""));
    EXPECT_EQ(quoted.preceding(), "\u201C");
    EXPECT_EQ(quoted.word(), "ami");
    EXPECT_EQ(quoted.trailing(), "\u2019\u201D");

    // Only quotes change; the brackets and the comma beside them keep their places.
    const auto mixed = smart_quoter(SplittedString("('", "ami", "\"),"));
    EXPECT_EQ(mixed.preceding(), "(\u2018");
    EXPECT_EQ(mixed.trailing(), "\u201D),");

    // With an empty word there is no before or after, so the quotes stay straight.
    const auto bare = smart_quoter(SplittedString("\"'", "", ""));
    EXPECT_EQ(bare.preceding(), "\"'");
    EXPECT_EQ(bare.trailing(), "");
}

TEST(CleanString, RemovesPunctuationJoinersAndDanda) {
    EXPECT_EQ(clean_string("ক\u200Cষ"), "কষ");
    // Together with the ZWNJ above, this input holds each of the 34 characters in CLEAN_SET; a new
    // member should be added here too.
    EXPECT_EQ(clean_string("(a|b)[c]{d}^$*+?.~!@#%&-_='\";<>/\\,:`e।"), "abcde");
    EXPECT_EQ(clean_string("ক\u200Dষ আমি"), "ক\u200Dষ আমি");  // ZWJ and spaces stay
    EXPECT_EQ(clean_string(""), "");
}

TEST(CharacterClasses, MatchTheirSets) {
    int vowels = 0, kars = 0, consonants = 0;
    // The loop covers the whole Bengali block, and each true result adds 1. The totals catch a
    // character wrongly added to a class, which the single checks below could miss.
    for (char32_t c = 0x0980; c <= 0x09FF; ++c) {
        vowels += is_vowel(c);
        kars += is_kar(c);
        consonants += is_pure_consonant(c);
    }
    EXPECT_EQ(vowels, 23);
    EXPECT_EQ(kars, 11);
    EXPECT_EQ(consonants, 36);

    EXPECT_TRUE(is_vowel(0x0985));
    EXPECT_TRUE(is_vowel(0x09E1));
    EXPECT_TRUE(is_vowel(0x09BE));
    EXPECT_FALSE(is_vowel(0x09C4));  // a kar, but not in the vowel set
    EXPECT_TRUE(is_kar(0x09C4));
    EXPECT_FALSE(is_kar(0x0986));
    EXPECT_TRUE(is_pure_consonant(0x0995));
    EXPECT_TRUE(is_pure_consonant(0x09CE));
    EXPECT_TRUE(is_pure_consonant(0x09DF));
    EXPECT_FALSE(is_pure_consonant(0x09A9));  // unassigned gap
    EXPECT_FALSE(is_pure_consonant(0x09B1));
    EXPECT_FALSE(is_pure_consonant(0x0982));  // anusvara
    EXPECT_FALSE(is_pure_consonant('k'));
}

TEST(Utf8, DecodesAndEncodesCharacters) {
    // The text is three code points, ending in the vowel sign I_KAR; characters here are code
    // points, not what the reader sees as one letter.
    EXPECT_EQ(utf8::last_char("আমি"), char32_t{0x09BF});
    EXPECT_EQ(utf8::first_char("আমি"), char32_t{0x0986});
    // Empty text gives 0 instead of reading outside the view.
    EXPECT_EQ(utf8::last_char(""), char32_t{0});
    EXPECT_EQ(utf8::last_char_start("ab\xE0\xA6"), 3u);  // a cut-off sequence ends in a lone byte
    EXPECT_EQ(utf8::length("আমি x"), 5u);
    EXPECT_EQ(utf8::length("\xC0\x80"), 2u);  // overlong forms are two malformed bytes
    std::string out;
    // One character for each encoded length, from 1 to 4 bytes.
    for (char32_t c : {char32_t{'a'}, char32_t{0xE9}, char32_t{0x09DF}, char32_t{0x1F600}}) {
        utf8::append(out, c);
    }
    EXPECT_EQ(out, "a\u00E9\u09DF\U0001F600");
    std::size_t pos = 0;
    // A malformed sequence moves pos by one byte only, so decoding goes on at \xA0 and a loop over
    // bad text still ends.
    EXPECT_EQ(utf8::decode_next("\xED\xA0\x80", pos), utf8::REPLACEMENT);  // surrogate
    EXPECT_EQ(pos, 1u);
}

TEST(Utf8, ValidatesWholeText) {
    // The last sample is U+10FFFF, the highest code point; \xF4\x90\x80\x80 in the list below
    // would be the one after it.
    for (std::string_view good : {"", "ami", "আমি", "\u00E9\U0001F600", "\xF4\x8F\xBF\xBF"}) {
        EXPECT_TRUE(utf8::is_valid(good)) << good;
    }
    // The samples are a lone continuation byte, a sequence cut short, an overlong form, a
    // surrogate, a value past the range, a five-byte form, and a bad byte after good text.
    for (std::string_view bad : {"\x80", "a\xE0\xA6", "\xC0\x80", "\xED\xA0\x80",
                                 "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "আমি\xFF"}) {
        EXPECT_FALSE(utf8::is_valid(bad)) << bad;
    }
}

}  // namespace
}  // namespace zorel
