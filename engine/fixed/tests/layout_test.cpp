// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fixed/layout.h"

#include <gtest/gtest.h>

namespace zorel {
namespace {

// Checks Layout on its own, with JSON built in place instead of a layout file. The lookup tests
// share the table from sample_layout, whose entries are chosen so that a wrong route would show,
// and pass key codes straight to get_char_for_key; the last test covers what parse must refuse and
// the empty object it must accept.
constexpr KeyCode KEY_j = 0xA09F;
constexpr KeyCode KEY_J = 0xA0BD;
constexpr KeyCode KEY_5 = 6;
constexpr KeyCode KEY_EXCLAIM = 59;
constexpr KeyCode NUM_5 = 0x004C;
constexpr KeyCode NUM_DIVIDE = 0x0E35;

Layout sample_layout() {
    auto layout = Layout::parse(nlohmann::json{
        {"Key_j_Normal", "ক"},
        {"Key_J_Normal", "খ"},
        {"Key_j_AltGr", "ঙ"},
        {"Key_5_Normal", ""},
        {"Key_Exclaim_Normal", "!"},
        {"Key_Num5_Normal", "x"},
        {"Num5", "৫"},
        {"NumDivide", "/"},
        {"Key_9_Normal", "৯"},
    });
    EXPECT_TRUE(layout);
    // EXPECT_TRUE records a failed parse without stopping, so an empty layout stands in and the
    // callers go on to fail on their own checks.
    return layout.value_or(Layout{});
}

TEST(LayoutLookup, MainKeysByLabelAndLayer) {
    const Layout layout = sample_layout();
    using M = LayoutModifiers;
    EXPECT_EQ(layout.get_char_for_key(KEY_j, M::Normal, false), "ক");
    // The capital has a key code of its own, so no Shift is passed anywhere.
    EXPECT_EQ(layout.get_char_for_key(KEY_J, M::Normal, false), "খ");
    EXPECT_EQ(layout.get_char_for_key(KEY_j, M::AltGr, false), "ঙ");
    // No AltGr entry: the Normal layer is never consulted instead.
    EXPECT_EQ(layout.get_char_for_key(KEY_J, M::AltGr, false), std::nullopt);
    EXPECT_EQ(layout.get_char_for_key(KEY_EXCLAIM, M::Normal, false), "!");
    // An empty text is the same as a missing entry.
    EXPECT_EQ(layout.get_char_for_key(KEY_5, M::Normal, false), std::nullopt);
}

TEST(LayoutLookup, NumericPadOnlyWhenEnabled) {
    const Layout layout = sample_layout();
    EXPECT_EQ(layout.get_char_for_key(NUM_5, LayoutModifiers::Normal, false), std::nullopt);
    // The table also holds "x" under "Key_Num5_Normal"; getting "৫" shows that the bare label is
    // used.
    EXPECT_EQ(layout.get_char_for_key(NUM_5, LayoutModifiers::Normal, true), "৫");
    EXPECT_EQ(layout.get_char_for_key(NUM_5, LayoutModifiers::AltGr, true), "৫");
    EXPECT_EQ(layout.get_char_for_key(NUM_DIVIDE, LayoutModifiers::Normal, true), "/");
}

TEST(LayoutLookup, KeysWithoutLabelGiveNothing) {
    const Layout layout = sample_layout();
    // The pad is switched on here, so an empty answer cannot come from the numpad setting.
    for (KeyCode key : {KeyCode{0}, KeyCode{0x0039}, KeyCode{14}, KeyCode{0xA0B0}, KeyCode{0xFFFF}})
        EXPECT_EQ(layout.get_char_for_key(key, LayoutModifiers::Normal, true), std::nullopt)
            << key;
}

TEST(LayoutParse, RejectsAnythingButAnObjectOfStrings) {
    // The third value pairs a good member with a number, to show that one bad member refuses the
    // whole object.
    const nlohmann::json rejected[] = {
        nullptr,
        nlohmann::json::array({"Key_a_Normal", "ক"}),
        nlohmann::json{{"Key_a_Normal", "ক"}, {"Key_b_Normal", 5}},
        nlohmann::json{{"Key_a_Normal", {{"nested", "x"}}}},
        "Key_a_Normal",
        42,
    };
    for (const auto& value : rejected) EXPECT_FALSE(Layout::parse(value)) << value.dump();
    const auto empty = Layout::parse(nlohmann::json::object());
    // ASSERT_TRUE ends the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0u);
}

}  // namespace
}  // namespace zorel
