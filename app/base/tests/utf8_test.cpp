// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace kolmira {
namespace {

// One rule for every reader: each maximal ill-formed subsequence is one
// U+FFFD, and the well-formed text around it survives.
TEST(Utf8, MalformedStretchesReadAsOneReplacementEach) {
    struct Case {
        std::string text;
        std::u32string scalars;
        std::size_t utf16Units;
    } cases[] = {
        {"", U"", 0},
        {"ami", U"ami", 3},
        {"আমি", U"আমি", 3},
        {"😀", U"😀", 2},                                    // a surrogate pair in UTF-16
        {"\xE0\xA6\x86\xF0\x9F\x98\x80x", U"আ😀x", 4},
        {"a\xC3", U"a\uFFFD", 2},                           // cut short at the end
        {"\xE0\xA6x", U"\uFFFDx", 2},                       // cut short: one replacement, x kept
        {"\xF0\x9F\x98\xE0\xA6\x86", U"\uFFFDআ", 2},       // ... and the next character kept
        {"\x80\xBF", U"\uFFFD\uFFFD", 2},                   // lone continuation bytes
        {"\xFF\xFE", U"\uFFFD\uFFFD", 2},                   // never UTF-8
        {"\xC0\xAF", U"\uFFFD\uFFFD", 2},                   // overlong
        {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD", 3},         // overlong, three bytes
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", 3},         // an encoded surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4},  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(decodeUtf8(c.text), c.scalars);
        EXPECT_EQ(scalarCount(c.text), c.scalars.size());
        EXPECT_EQ(utf16Length(c.text), c.utf16Units);
        EXPECT_EQ(toValidUtf8(c.text), encodeUtf8(c.scalars));
        EXPECT_EQ(isValidUtf8(c.text), c.scalars.find(U'\uFFFD') == std::u32string::npos);
        std::size_t offset = 0, read = 0;
        while (offset < c.text.size()) {
            const std::size_t before = offset;
            EXPECT_EQ(nextScalar(c.text, offset), c.scalars.at(read++));
            EXPECT_GT(offset, before);
        }
        EXPECT_EQ(read, c.scalars.size());
    }
}

TEST(Utf8, TruncatedSequencesAreTheStartsOfWellFormedOnes) {
    struct Case {
        const char* bytes;
        bool truncated;
    } cases[] = {
        {"\xC3", true},        {"\xE0\xA6", true},    {"\xF0\x9F\x98", true}, {"\xF0", true},
        {"\xE0\xA6\x86", false},  // complete
        {"a", false},          {"\x80", false},       {"\xFF", false},
        {"\xE0\x80", false},      // can never become well-formed
        {"\xED\xA0", false},      // the start of a surrogate
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isTruncatedSequence(c.bytes), c.truncated) << testing::PrintToString(c.bytes);
}

TEST(Utf8, EncodesScalarValuesAndReplacesEverythingElse) {
    EXPECT_EQ(encodeUtf8(U"a\u00E9আ😀"), "a\xC3\xA9\xE0\xA6\x86\xF0\x9F\x98\x80");
    std::string out;
    appendUtf8(out, 0xD800);
    appendUtf8(out, 0x110000);
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, Utf16PositionsMapToByteOffsets) {
    const std::string text = "a😀b\xC3";  // bytes: a=0, 😀=1..4, b=5, bad=6
    struct Case {
        std::size_t units, offset;
    } cases[] = {{0, 0}, {1, 1}, {2, 5}, {3, 5}, {4, 6}, {5, 7}, {99, 7}};
    for (const auto& c : cases) EXPECT_EQ(utf8OffsetOfUtf16(text, c.units), c.offset) << c.units;
}

TEST(Utf8, ControlCharactersAreShownEscaped) {
    const struct {
        std::string_view text, shown;
    } cases[] = {
        {"আমি \\ বই", "আমি \\ বই"},              // nothing to escape
        {"a\x1b[2Jb\x07", "a\\x1b[2Jb\\x07"},    // ESC, BEL
        {"\n\t\x7f", "\\x0a\\x09\\x7f"},         // line break, tab, DEL
        {"\xc2\x85\xc2\x9b", "\\u0085\\u009b"},  // C1 controls
        {"x\xff", "x\xEF\xBF\xBD"},              // malformed: U+FFFD
    };
    for (const auto& c : cases) EXPECT_EQ(escapeControls(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace kolmira
