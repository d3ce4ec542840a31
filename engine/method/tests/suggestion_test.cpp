// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/method/suggestion.h"

#include "engine/bijoy/bijoy2000.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorel {
namespace {

// Checks how candidates are scored, ordered and deduplicated as Rank values, and how a Suggestion
// hands them out. The Rank tests sort small lists and use this helper to reduce them to their
// texts, so one comparison shows the whole order. The Suggestion tests then cover both variants,
// the conversion of pre-edit text, and the process stopping on a wrong variant or index.
std::vector<std::string> texts(const std::vector<Rank>& ranks) {
    std::vector<std::string> result;
    for (const Rank& rank : ranks) result.push_back(rank.text());
    return result;
}

// Scores 0, 1 and 10 place "b", "e" and "a", with the Emoji between the Scored ones. "x" has score
// 1 but still comes last, because Trailing outranks any score.
TEST(Rank, SortOrdersKindsThenScores) {
    std::vector<Rank> ranks = {Rank::trailing("x", 1), Rank::scored("a", 10), Rank::emoji("e", 1),
                               Rank::leading("w"), Rank::scored("b", 0)};
    sort_ranks(ranks);
    EXPECT_EQ(texts(ranks), (std::vector<std::string>{"w", "b", "e", "a", "x"}));
}

TEST(Rank, CompareFollowsTheKindTable) {
    using O = std::weak_ordering;
    // Rank::leading takes no score, so the argument is dropped and L(0) and L(9) build the same
    // rank. It is there only to give the four helpers one shape.
    const auto L = [](std::uint8_t) { return Rank::leading("l"); };
    const auto E = [](std::uint8_t s) { return Rank::emoji("e", s); };
    const auto S = [](std::uint8_t s) { return Rank::scored("s", s); };
    const auto T = [](std::uint8_t s) { return Rank::trailing("t", s); };
    // Rows cover pairs of kinds with scores that would often give the opposite answer, such as
    // T(0) against S(255), to show where the kind decides. E against S is the mixed pair decided
    // by score.
    const struct {
        Rank a, b;
        O expected;
    } cases[] = {
        {L(0), L(9), O::equivalent}, {L(9), E(0), O::less},       {L(9), S(0), O::less},
        {L(9), T(0), O::less},       {E(0), L(0), O::greater},    {E(1), E(9), O::equivalent},
        {E(5), S(3), O::greater},    {E(3), S(3), O::equivalent}, {E(0), T(9), O::less},
        {S(2), S(3), O::less},       {S(3), S(3), O::equivalent}, {S(0), E(1), O::less},
        {S(0), T(9), O::less},       {T(0), S(255), O::greater},  {T(0), E(255), O::greater},
        {T(1), T(3), O::less},       {T(3), L(0), O::greater},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.text() + std::to_string(c.a.score()) + " vs " + c.b.text() +
                     std::to_string(c.b.score()));
        EXPECT_EQ(compare(c.a, c.b), c.expected);
    }
}

// "e1", "e2" and "s0" all have score 1 and tie across kinds, so they keep the order in which they
// were listed; "s1" follows with 10. The two Leading ranks move to the front without changing
// places.
TEST(Rank, StableSortKeepsInsertionOrderOfTies) {
    std::vector<Rank> ranks = {Rank::emoji("e1", 1),  Rank::scored("s1", 10), Rank::emoji("e2", 1),
                               Rank::scored("s0", 1), Rank::leading("l1"),    Rank::leading("l2")};
    sort_ranks(ranks);
    EXPECT_EQ(texts(ranks), (std::vector<std::string>{"l1", "l2", "e1", "e2", "s0", "s1"}));
}

// "আমার" becomes "আমি" by one substitution and one deletion, hence 20. The last row, with 25
// edits, is the highest score below saturation.
TEST(Rank, NewSuggestionScoresTenPerEditInCodePoints) {
    const struct {
        const char* text;
        const char* typed;
        int score;
    } cases[] = {
        {"abc", "abd", 10},
        {"abc", "abc", 0},
        {"", "", 0},
        {"কথা", "কথ", 10},  // one code point, three bytes
        {"আমি", "আমার", 20},
        {"abcdefghijklmnopqrstuvwxyz", "", 255},  // 26 edits saturate, never wrap to 4
        {"abcdefghijklmnopqrstuvwxy", "", 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Rank rank = Rank::new_suggestion(c.text, c.typed);
        EXPECT_EQ(rank.kind(), RankKind::Scored);
        EXPECT_EQ(rank.score(), c.score);
        EXPECT_EQ(rank.text(), c.text);
    }
}

TEST(Rank, FarWordRanksAfterNearWord) {
    const std::string typed = "a";
    // The far word needs 27 edits, so its 270 is held at 255, while "ab" is one edit away and gets
    // 10. The far word is listed first, so the sort has to move it.
    std::vector<Rank> ranks = {Rank::new_suggestion(std::string(27, 'z'), typed),
                               Rank::new_suggestion("ab", typed)};
    sort_ranks(ranks);
    EXPECT_EQ(ranks.front().text(), "ab");
}

TEST(Rank, PushCheckedKeepsTheFirstOfEachText) {
    std::vector<Rank> list;
    push_checked(list, Rank::scored("a", 20));
    // Dropped although Leading would sort before the Scored "a": push_checked looks at the text
    // alone, and the kind and score read below are those of the first push.
    push_checked(list, Rank::leading("a"));
    push_checked(list, Rank::scored("b", 0));
    // ASSERT ends the test on a wrong size, before the element reads below could go out of range.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind(), RankKind::Scored);
    EXPECT_EQ(list[0].score(), 20);
    EXPECT_EQ(list[1].text(), "b");
    EXPECT_EQ(Rank::leading("a"), Rank::trailing("a", 3));  // equality is by text only
}

TEST(Suggestion, EmptyIsLonelyEmptyAndNotAnsi) {
    const Suggestion empty = Suggestion::empty();
    EXPECT_TRUE(empty.is_lonely());
    EXPECT_TRUE(empty.is_empty());
    EXPECT_FALSE(empty.get_ansi());
    EXPECT_EQ(empty.get_lonely_suggestion(), "");
}

// The kinds and scores of the ranks are gone from the result; only the texts remain, in the order
// given and without sorting. The last check shows that a list without candidates counts as empty
// even when it has auxiliary text.
TEST(Suggestion, FullCopiesRankTextsInOrder) {
    const std::vector<Rank> ranks = {Rank::leading("আমি"), Rank::trailing("ami", 3)};
    const Suggestion full = Suggestion::new_full("ami", ranks, 1, false);
    EXPECT_FALSE(full.is_lonely());
    EXPECT_FALSE(full.is_empty());
    EXPECT_EQ(full.len(), 2u);
    EXPECT_EQ(full.get_suggestions(), (std::vector<std::string>{"আমি", "ami"}));
    EXPECT_EQ(full.get_auxiliary_text(), "ami");
    EXPECT_EQ(full.previously_selected_index(), 1u);
    EXPECT_EQ(full.get_pre_edit_text(1), "ami");
    EXPECT_TRUE(Suggestion::new_full("x", {}, 0, false).is_empty());
}

// With ansi on, the plain getters still return the Unicode text, and only get_pre_edit_text
// converts. The expected value comes from unicode_to_bijoy itself, so this tests where the
// conversion happens, not its output.
TEST(Suggestion, OnlyPreEditTextIsConvertedToAnsi) {
    const Suggestion lonely = Suggestion::new_lonely("আমি", true);
    EXPECT_EQ(lonely.get_pre_edit_text(7), unicode_to_bijoy("আমি"));  // index ignored
    EXPECT_EQ(lonely.get_lonely_suggestion(), "আমি");

    const Suggestion full = Suggestion::new_full("ami", {Rank::leading("আমি")}, 0, true);
    EXPECT_EQ(full.get_pre_edit_text(0), unicode_to_bijoy("আমি"));
    EXPECT_EQ(full.get_suggestions()[0], "আমি");

    EXPECT_EQ(Suggestion::new_lonely("আমি", false).get_pre_edit_text(0), "আমি");
}

TEST(SuggestionDeathTest, WrongVariantOrIndexStops) {
    const Suggestion lonely = Suggestion::new_lonely("a", false);
    // One candidate makes index 1 the first invalid index, the edge of the range check.
    const Suggestion full = Suggestion::new_full("a", {Rank::leading("a")}, 0, false);
    // The expected messages are regular expressions, so literal parentheses are escaped. Each one
    // begins with the accessor's name, which shows that the message reports the operation that was
    // called.
    EXPECT_DEATH(lonely.len(), "len needs a candidate list \\(Full\\)");
    EXPECT_DEATH(lonely.get_suggestions(), "get_suggestions needs a candidate list");
    EXPECT_DEATH(lonely.get_auxiliary_text(), "get_auxiliary_text needs a candidate list");
    EXPECT_DEATH(lonely.previously_selected_index(), "previously_selected_index needs");
    EXPECT_DEATH(full.get_lonely_suggestion(), "get_lonely_suggestion needs a Lonely suggestion");
    EXPECT_DEATH(full.get_pre_edit_text(1),
                 "index < len\\(\\) in get_pre_edit_text \\(index 1, length 1\\)");
}

}  // namespace
}  // namespace zorel
