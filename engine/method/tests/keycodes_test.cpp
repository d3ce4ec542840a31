// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/method/keycodes.h"

#include "engine/include/zorel.h"

#include <gtest/gtest.h>

namespace zorel {
namespace {

// Checks both directions of the key code mapping, using the C entry point tenvo_keycode_for_char
// for characters to codes. Fixed pairs pin the ends of the ranges, a full sweep shows that the
// directions agree, and death tests cover codes that no key has.
TEST(KeyCodes, CharToCode) {
    const struct {
        std::uint32_t c;
        KeyCode code;
    } cases[] = {{'a', 0xA096}, {'z', 0xA0AF}, {'A', 0xA0B4}, {'Z', 0xA0CD}, {'0', 11}, {'1', 2},
                 {'9', 10},     {'?', 103},    {'{', 91},     {'~', 1},      {'*', 66}, {'+', 88},
                 {'/', 53},     {'.', 52},     {'-', 12},     {32, 0},       {127, 0},  {0xE9, 0},
                 {0xD800, 0},   {0x110000, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(tenvo_keycode_for_char(c.c), c.code) << c.c;
}

TEST(KeyCodes, EveryPrintableCharacterRoundTrips) {
    int defined = 0;
    for (std::uint32_t c = 33; c <= 126; ++c) {
        const KeyCode code = tenvo_keycode_for_char(c);
        ASSERT_NE(code, 0) << c;
        EXPECT_EQ(keycode_to_char(code), static_cast<char>(c));
        EXPECT_FALSE(is_numpad_keycode(code));
    }
    // The counter is wider than KeyCode because a 16-bit one would wrap from 0xFFFF to 0 and never
    // end the loop.
    for (std::uint32_t key = 0; key <= 0xFFFF; ++key) defined += is_defined_keycode(key);
    // 52 letters, 10 digits, 32 symbols and 15 numeric-pad keys.
    EXPECT_EQ(defined, 109);
}

TEST(KeyCodes, CodeToCharAndLabel) {
    EXPECT_EQ(keycode_to_char(0xA0C4), 'Q');
    EXPECT_EQ(keycode_to_char(82), '0');
    EXPECT_EQ(keycode_to_char(3637), '/');
    EXPECT_EQ(keycode_to_char(55), '*');
    EXPECT_EQ(keycode_to_char(41), '`');
    EXPECT_EQ(keycode_layout_label(0xA096), "a");
    EXPECT_EQ(keycode_layout_label(0xA0B4), "A");
    EXPECT_EQ(keycode_layout_label(11), "0");
    EXPECT_EQ(keycode_layout_label(100), "Quote");
    EXPECT_EQ(keycode_layout_label(3637), "NumDivide");
    EXPECT_TRUE(is_numpad_keycode(83));
}

TEST(KeyCodesDeathTest, UndefinedCodesStop) {
    // 14 follows the code of '=', and 0xA0B0 is the first code past 'z'.
    for (KeyCode key : {0, 14, 0xA0B0, 0xFFFF})
        EXPECT_DEATH(keycode_to_char(key), "Got unknown key!");
}

}  // namespace
}  // namespace zorel
