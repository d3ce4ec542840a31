// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parser/parser.h"

#include "engine/base/utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace zorel {
namespace {

// Code points of a UTF-8 text, for readable failure messages.
std::string code_points(std::string_view text) {
    // Both sides of a comparison go through here, so a failure shows U+09DF or an invisible U+200D
    // by number instead of as look-alike glyphs.
    std::string out;
    // The loop has no step of its own: decode_next moves pos past the character it reads.
    for (std::size_t pos = 0; pos < text.size();) {
        // Sixteen bytes are enough: a space, "U+", at most eight hex digits of a 32-bit value and
        // the closing zero make twelve.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%sU+%04X", out.empty() ? "" : " ",
                      static_cast<unsigned>(utf8::decode_next(text, pos)));
        out += buf;
    }
    return out;
}

// One row: the Roman keys typed and the UTF-8 text they must give.
struct Case {
    const char* input;
    const char* expected;
};

// EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the printed input tells
// which row failed.
void expect_conversions(std::initializer_list<Case> cases) {
    const Parser& parser = Parser::phonetic();
    for (const Case& c : cases) {
        EXPECT_EQ(code_points(parser.convert(c.input)), code_points(c.expected))
            << "input: " << c.input;
    }
}

// A vowel takes its full form at the start of a word or after another vowel, and its sign after a
// consonant. In "kaa" the first a gives the sign U+09BE and the second the letter U+0986. The
// vowel o writes nothing after a consonant, so "ko" is U+0995 alone, and "ooo" is read as "oo" and
// then "o".
TEST(Parser, RulesAtWordEdgesAndBetweenVowels) {
    expect_conversions({
        {"", ""},
        {"a", "\u0986"},
        {"o", "\u0985"},
        {"ko", "\u0995"},
        {"kO", "\u0995\u09CB"},
        {"ami", "\u0986\u09AE\u09BF"},
        {"Ami", "\u0986\u09AE\u09BF"},
        {"AMI", "\u0986\u09AE\u09C0"},
        {"bangla", "\u09AC\u09BE\u0982\u09B2\u09BE"},
        {"kaa", "\u0995\u09BE\u0986"},
        {"ia", "\u0987\u09DF\u09BE"},
        {"ooo", "\u0989\u0985"},
        {"oo", "\u0989"},
        {"ko`", "\u0995"},
        {"kOI", "\u0995\u09C8"},
        {"OI", "\u0990"},
        {"OU", "\u0994"},
        {"rri", "\u098B"},
        {"krri", "\u0995\u09C3"},
        {"aO", "\u0986\u0993"},
        {"e", "\u098F"},
        {"ee", "\u0988"},
        {"U", "\u098A"},
    });
}

// What "rr" gives depends on the next key: before a consonant it is ra with hasanta ("rrk"), but
// at the end or before a vowel it is two plain ra's. In "rZ" and "ry" a U+200D stands between ra
// and hasanta, which keeps the ra whole instead of turning it into a reph.
TEST(Parser, ConsonantClustersRephAndPhala) {
    expect_conversions({
        {"kr", "\u0995\u09CD\u09B0"},
        {"rr", "\u09B0\u09B0"},
        {"rrk", "\u09B0\u09CD\u0995"},
        {"krr", "\u0995\u09CD\u09B0\u09B0"},
        {"rra", "\u09B0\u09B0\u09BE"},
        {"krZ", "\u0995\u09CD\u09B0\u09CD\u09AF"},
        {"kry", "\u0995\u09CD\u09B0\u09CD\u09AF"},
        {"rZ", "\u09B0\u200D\u09CD\u09AF"},
        {"ry", "\u09B0\u200D\u09CD\u09AF"},
        {"rrZ", "\u09B0\u09B0\u200D\u09CD\u09AF"},
        {"rry", "\u09B0\u09B0\u200D\u09CD\u09AF"},
        {"yr", "\u0987\u09DF\u09B0"},  // no ra-phala after y
        {"Zr", "\u09CD\u09AF\u09B0"},  // nor after ya-phala
        {"wa", "\u0993\u09DF\u09BE"},
        {"kw", "\u0995\u09CD\u09AC"},
        {"w", "\u0993"},
        {"aw", "\u0986\u0993"},
        {"y", "\u0987\u09DF"},
        {"ay", "\u0986\u09DF"},
        {"ky", "\u0995\u09CD\u09AF"},
        {"x", "\u098F\u0995\u09CD\u09B8"},
        {"kx", "\u0995\u09CD\u09B7"},
        {"ax", "\u0986\u0995\u09CD\u09B8"},
        {"R", "\u09DC"},
        {"Rg", "\u09DC\u09CD\u0997"},
        {"Rh", "\u09DD"},
        {"Y", "\u09DF"},
    });
}

// A grave accent writes nothing itself but changes how its neighbours are read. A full stop
// becomes a danda except between digits, before an accent, or in a run of three: ".." gives two
// dandas while "..." stays ASCII.
TEST(Parser, GraveAccentDigitsAndPunctuation) {
    expect_conversions({
        {"t``", "\u09CE"},
        {"`a", "\u0986"},
        {"k`a", "\u0995\u0986"},  // the accent keeps the vowel apart
        {"ka`i", "\u0995\u09BE\u0987"},
        {"`", ""},
        {"a.", "\u0986\u0964"},
        {"..", "\u0964\u0964"},
        {"...", "..."},
        {"3.5", "\u09E9.\u09EB"},
        {".`", "."},
        {"0123456789", "\u09E6\u09E7\u09E8\u09E9\u09EA\u09EB\u09EC\u09ED\u09EE\u09EF"},
        {"k#", "\u0995#"},
        {"k,,k", "\u0995\u09CD\u200C\u0995"},
        {"a,", "\u0986,"},
        {"ka:", "\u0995\u09BE\u0983"},
        {":`", ":"},
        {"ca^d", "\u099A\u09BE\u0981\u09A6"},
        {"^`", "^"},
        {"$5", "\u09F3\u09EB"},
        {"k k", "\u0995 \u0995"},
    });
}

// The malformed input is written as two literals because a hex escape takes in every hex digit
// that follows, so "\xFFa" would be read as one escape.
TEST(Parser, NonAsciiPassesThroughAndCountsAsNonLetter) {
    expect_conversions({
        {"\u00E9", "\u00E9"},
        {"\u00E9a", "\u00E9\u0986"},  // a after a non-letter is the full vowel
        {"\u00E9y", "\u00E9\u0987\u09DF"},
        {"k\u0995a", "\u0995\u0995\u0986"},  // Bengali text is not a consonant
        {"\xFF"
         "a",
         "\xFF\u0986"},  // a malformed byte is copied as it is
    });
}

// "Kha" gives the same letter as "kha" would, so folding must come before the letter groups are
// matched.
TEST(Parser, CapitalsFoldExceptThoseWithLettersOfTheirOwn) {
    // Folded capitals convert like small letters; the twelve kept ones differ.
    expect_conversions({
        {"B", "\u09AC"},
        {"K", "\u0995"},
        {"Kha", "\u0996\u09BE"},
        {"E", "\u098F"},
        {"D", "\u09A1"},
        {"d", "\u09A6"},
        {"T", "\u099F"},
        {"t", "\u09A4"},
        {"N", "\u09A3"},
        {"n", "\u09A8"},
        {"S", "\u09B6"},
        {"J", "\u099C"},
        {"G", "\u0997"},
        {"Z", "\u09CD\u09AF"},
    });
}

// Ya and ra with nukta are written as escapes so that the expected text surely holds the single
// precomposed code point, not a base letter plus U+09BC. No dictionary is involved: "amra" joins m
// and r as the rules say.
TEST(Parser, WholeWords) {
    expect_conversions({
        {"ami", "আমি"},
        {"banglay", "বাংলা\u09DF"},
        {"gan", "গান"},
        {"gai", "গাই"},
        {"kotha", "কথা"},
        {"bangladesh", "বাংলাদেশ"},
        {"ingreji", "ইংরেজি"},
        {"Ekush", "একুশ"},
        {"shikkha", "শিক্ষা"},
        {"porIkkha", "পরীক্ষা"},
        {"biggan", "বিজ্ঞান"},
        {"krriShNo", "কৃষ্ণ"},
        {"brriShTi", "বৃষ্টি"},
        {"sondhZa", "সন্ধ্যা"},
        {"OIkZo", "ঐক্য"},
        {"OUShodh", "ঔষধ"},
        {"dhorrmo", "ধর্ম"},
        {"sworrgo", "স্বর্গ"},
        {"khaoa", "খাও\u09DFা"},
        {"bidyut``", "বিদ্যুৎ"},
        {"bhalObasa", "ভালোবাসা"},
        {"amra", "আম্রা"},
        {"saRe", "সা\u09DCে"},
        {"rZab", "র\u200D্যাব"},
        {"ami banglay gan gai", "আমি বাংলা\u09DF গান গাই"},
    });
}

// CandidateBuilder::suggest_only_phonetic reuses its buffer without clearing it, so an appending
// convert_into would mix in the previous word.
TEST(Parser, ConvertIntoReplacesTheBuffer) {
    const Parser parser = Parser::new_phonetic();
    std::string out = "leftover";
    parser.convert_into("", out);
    EXPECT_EQ(out, "");
    // Filled again because the empty conversion has just cleared it; an empty buffer could not
    // tell replacing from appending.
    out = "leftover";
    parser.convert_into("ami", out);
    EXPECT_EQ(out, parser.convert("ami"));
    EXPECT_EQ(out, "আমি");
}

// These totals are tied to the table: adding or removing a row means updating 286 here and below,
// and the accent or rule count if the row has either.
TEST(PhoneticTable, RowsAreWellFormed) {
    const auto table = phonetic_table();
    ASSERT_EQ(table.size(), 286u);
    std::set<std::string_view> finds;
    std::size_t graves = 0;
    std::size_t with_rules = 0;
    for (const Pattern& p : table) {
        EXPECT_GE(p.find.size(), 1u);
        EXPECT_LE(p.find.size(), 5u);
        // Printable ASCII without the space. A byte of 0x80 or more fails whether char is signed
        // (negative) or unsigned (above 126).
        for (char c : p.find) EXPECT_TRUE(c > 32 && c < 127) << p.find;
        // A repeated key would not fail on its own, since Patterns lets the later row replace the
        // earlier one.
        EXPECT_TRUE(finds.insert(p.find).second) << "duplicate " << p.find;
        // Adds 0 or 1 for each row, so "t``" counts once despite its two accents.
        graves += p.find.find('`') != std::string_view::npos;
        with_rules += !p.rules.empty();
        // Nukta forms are stored precomposed.
        EXPECT_EQ(p.replace.find("\u09BC"), std::string_view::npos) << p.find;
        for (const Rule& r : p.rules) {
            EXPECT_FALSE(r.matches.empty()) << p.find;
            EXPECT_EQ(r.replace.find("\u09BC"), std::string_view::npos) << p.find;
        }
    }
    EXPECT_EQ(graves, 18u);
    EXPECT_EQ(with_rules, 21u);
    // Equal to the number of rows, so none was lost when the parser built its lookup.
    EXPECT_EQ(Parser::phonetic().patterns().size(), 286u);
}

// Five rows give four patterns because "k" occurs twice. For "khM" no row matches all three
// letters, so the lookup falls back to "kh". Capital "K" finds nothing: the lookup itself does not
// fold case.
TEST(Patterns, LongestPrefixAndLaterRowWins) {
    static constexpr Pattern table[] = {
        {"k", "first k"}, {"kh", "kh"}, {"khN", "khN"}, {"k", "second k"}, {"b", "b"},
    };
    const Patterns patterns(table);
    EXPECT_EQ(patterns.size(), 4u);
    const struct {
        std::string_view text;
        const char* found;
    } cases[] = {
        {"k", "second k"}, {"kx", "second k"},
        {"kh", "kh"},      {"khNa", "khN"},
        {"khM", "kh"},     {"b", "b"},
        {"a", nullptr},    {"", nullptr},
        {"K", nullptr},    {"\xE0\xA6\x95", nullptr},
    };
    for (const auto& c : cases) {
        const Pattern* p = patterns.find_pattern(c.text);
        if (c.found == nullptr) {
            EXPECT_EQ(p, nullptr) << c.text;
        } else {
            // ASSERT leaves the test here, as the next check dereferences p.
            ASSERT_NE(p, nullptr) << c.text;
            EXPECT_EQ(p->replace, c.found) << c.text;
        }
    }
}

TEST(Parser, ExactMatchesAndRulesOfACustomTable) {
    // "q" turns into X only between two a's; any other neighbours give Y.
    static constexpr Match between_as[] = {{MatchKind::Prefix, Scope::Exact, 'a'},
                                           {MatchKind::Suffix, Scope::Exact, 'a'}};
    // Static storage is what lets one constexpr array refer to another, as their addresses are
    // then constants.
    static constexpr Rule rules[] = {{between_as, "X"}};
    static constexpr Pattern table[] = {{"q", "Y", rules}, {"a", "-"}};
    const Parser parser(table);
    // Conditions are tested against the typed keys, not the output: the first a has already become
    // "-", yet q still sees an a before it.
    EXPECT_EQ(parser.convert("aqa"), "-X-");
    // Only the suffix condition holds here, and a rule needs all of its conditions, so q falls
    // back to its default Y.
    EXPECT_EQ(parser.convert("qa"), "Y-");
    EXPECT_EQ(parser.convert("aq"), "-Y");  // a space stands for the end
}

}  // namespace
}  // namespace zorel
