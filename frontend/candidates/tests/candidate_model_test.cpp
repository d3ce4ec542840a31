// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/candidates/candidate_model.h"
#include "frontend/window/deterministic_text_measurer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kolmira {
namespace {

// Every code point is half the font size wide: "ab" at 17 points is 17
// wide, "1" at 8 points is 4, so a two-letter candidate takes 41 points.
class CandidateModelTest : public ::testing::Test {
protected:
    std::shared_ptr<DeterministicTextMeasurer> measurer = std::make_shared<DeterministicTextMeasurer>();
    CandidateModel model{measurer};

    // Two equal letters per word keep each item 41 points wide. Nine items take 369, below the
    // 460-point limit, so pages of these words are cut by the count of nine and not by width.
    static std::vector<std::string> shortWords(int n) {
        std::vector<std::string> words;
        for (int i = 0; i < n; ++i) words.push_back(std::string(2, static_cast<char>('a' + i % 26)));
        return words;
    }
};

// An empty list still has the single page start 0, so the current page is a valid index and
// pageCount is 1. Only the page's range shows that there is nothing to draw.
TEST_F(CandidateModelTest, EmptyListHasOneEmptyPage) {
    model.setCandidates({});
    EXPECT_EQ(model.pageStarts(), std::vector<int>{0});
    EXPECT_EQ(model.currentPage(), 0);
    EXPECT_EQ(model.pageCount(), 1);
    EXPECT_TRUE(model.range(0).empty());
}

TEST_F(CandidateModelTest, PageSplitByCountAndWidth) {
    struct Case {
        const char* name;
        std::vector<std::string> candidates;
        // Words listed here get a fixed width in the measurer; the others keep the half-size rule,
        // so "aa" beside "WIDE" still measures 17.
        std::vector<std::pair<std::string, double>> pinnedTextWidths;  // at 17 points
        std::vector<int> expectedStarts;
    };
    // The last case reaches the limit exactly: 4 + 4 + 91 + 16 = 115 per item, and four make 460.
    // The fifth needs 4 + 4 + 1 + 16 = 25 more and starts a page. An item wider than 460 gets its
    // own page, and the next item starts another.
    const std::vector<Case> cases = {
        {"twelve short words: nine, then three", shortWords(12), {}, {0, 9}},
        {"exactly nine", shortWords(9), {}, {0}},
        {"nineteen: nine a page", shortWords(19), {}, {0, 9, 18}},
        // 4 + 4 + 90 + 16 = 114 per item: four make 456, the fifth passes 460.
        {"widths pass 460 after the fourth", {"w1", "w2", "w3", "w4", "w5", "w6"},
         {{"w1", 90}, {"w2", 90}, {"w3", 90}, {"w4", 90}, {"w5", 90}, {"w6", 90}}, {0, 4}},
        {"too wide in the middle sits alone", {"aa", "bb", "WIDE", "cc", "dd"}, {{"WIDE", 500}}, {0, 2, 3}},
        {"too wide first sits alone", {"WIDE", "aa", "bb"}, {{"WIDE", 500}}, {0, 1}},
        {"two too wide in a row", {"WIDE", "HUGE"}, {{"WIDE", 500}, {"HUGE", 900}}, {0, 1}},
        // Exactly 460: still fits (at most, not below).
        {"a page of exactly 460 points", {"x1", "x2", "x3", "x4", "x5"},
         {{"x1", 91}, {"x2", 91}, {"x3", 91}, {"x4", 91}, {"x5", 1}}, {0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Widths are pinned before the list is set because the page split depends on them. The
        // measurer is shared by the whole loop, so a pin stays in force for later cases.
        for (const auto& [text, width] : c.pinnedTextWidths) measurer->pinWidth(text, 17, width);
        model.setCandidates(c.candidates);
        EXPECT_EQ(model.pageStarts(), c.expectedStarts);
        EXPECT_EQ(model.pageCount(), static_cast<int>(c.expectedStarts.size()));
    }
}

// Ranges are half open and the last one ends at the candidate count, so twelve words give 0 to 9
// and 9 to 12. A page number below zero or past the end gives an empty range.
TEST_F(CandidateModelTest, RangesOfPages) {
    model.setCandidates(shortWords(12));
    EXPECT_EQ(model.range(0), (IndexRange{0, 9}));
    EXPECT_EQ(model.range(1), (IndexRange{9, 12}));
    EXPECT_TRUE(model.range(2).empty());
    EXPECT_TRUE(model.range(-1).empty());
}

// A step counts only when its target page exists. It then selects that page's first candidate and
// returns true; otherwise page and selection both stay. A step of +5 from page 0 is refused, not
// cut down to the last page, and a step of 0 is no change.
TEST_F(CandidateModelTest, StepPage) {
    struct Case {
        int from;
        int delta;
        bool changed;
        int page;
        int selected;
    };
    // Nineteen words: pages at 0, 9, 18; selection starts at 5.
    const std::vector<Case> cases = {
        {0, +1, true, 1, 9}, {1, +1, true, 2, 18}, {2, +1, false, 2, 5},
        {0, -1, false, 0, 5}, {2, -1, true, 1, 9}, {1, 0, false, 1, 5},
        {0, +5, false, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " by " << c.delta);
        model.setCandidates(shortWords(19));
        model.setCurrentPage(c.from);
        // Setting the selection doesn't turn the page: in the case that starts on page 2, index 5
        // belongs to page 0, yet the page is still 2 after the refused step.
        model.setSelectedIndex(5);
        EXPECT_EQ(model.stepPage(c.delta), c.changed);
        EXPECT_EQ(model.currentPage(), c.page);
        EXPECT_EQ(model.selectedIndex(), c.selected);
    }
}

TEST_F(CandidateModelTest, SyncPageToSelection) {
    model.setCandidates(shortWords(20));
    // These starts replace the computed 0, 9, 18, to prove that the page is looked up in the
    // starts and not found by dividing by nine. Index 15 must give page 2, while 15 / 9 would give
    // 1.
    model.setPageStarts({0, 9, 15});
    for (auto [selected, page] : std::vector<std::pair<int, int>>{{0, 0}, {8, 0}, {9, 1}, {10, 1}, {15, 2}, {19, 2}}) {
        model.setSelectedIndex(selected);
        model.syncPageToSelection();
        EXPECT_EQ(model.currentPage(), page) << "selection " << selected;
    }
}

// Thirty words make pages at 0, 9, 18 and 27, so page 3 is the last. Twelve words leave pages 0
// and 1, and the current page drops to 1; three words leave only page 0.
TEST_F(CandidateModelTest, ShorterListClampsCurrentPage) {
    model.setCandidates(shortWords(30));
    model.setCurrentPage(3);
    model.setCandidates(shortWords(12));
    EXPECT_EQ(model.currentPage(), 1);
    model.setCandidates(shortWords(3));
    EXPECT_EQ(model.currentPage(), 0);
}

TEST_F(CandidateModelTest, ItemWidthUsesNumberOfPositionOnPage) {
    // "10" would be two digits; the number is the position on the page (1 to 9).
    EXPECT_DOUBLE_EQ(model.itemWidth(0, "ab"), 4 + 4 + 17 + 16);
    // The first argument counts from zero and the label is one more, so 9 is labelled "10": two
    // digits of 4 points make 8, and the item takes 45.
    EXPECT_DOUBLE_EQ(model.itemWidth(9, "ab"), 8 + 4 + 17 + 16);
}

TEST_F(CandidateModelTest, ObserversHearEveryAssignmentUntilUnsubscribed) {
    std::vector<CandidateModel::Property> heard;
    auto subscription = model.observe([&](CandidateModel::Property p) { heard.push_back(p); });
    model.setCandidates(shortWords(2));
    // This must stop the test on an empty list, since front() below has no defined result for an
    // empty vector.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), CandidateModel::Property::candidates);
    EXPECT_NE(std::find(heard.begin(), heard.end(), CandidateModel::Property::pageStarts), heard.end());
    heard.clear();
    model.setSelectedIndex(1);
    model.setOrientation(CandidateOrientation::vertical);
    model.setAuxiliaryText("ami");
    EXPECT_EQ(heard, (std::vector{CandidateModel::Property::selectedIndex, CandidateModel::Property::orientation,
                                  CandidateModel::Property::auxiliaryText}));
    subscription.reset();
    heard.clear();
    model.setSelectedIndex(0);
    EXPECT_TRUE(heard.empty());
}

TEST_F(CandidateModelTest, ObserverDroppedByAnotherDuringNotificationIsNotCalled) {
    // Declared before the first observer, whose lambda refers to it, so it outlives that lambda.
    // The first observer is registered earlier and drops the second while the same notification is
    // still running; the count of 0 shows that the drop takes effect at once.
    CandidateModel::Observers::Subscription second;
    int secondCalls = 0;
    auto first = model.observe([&](CandidateModel::Property) { second.reset(); });
    second = model.observe([&](CandidateModel::Property) { ++secondCalls; });
    model.setSelectedIndex(1);
    EXPECT_EQ(secondCalls, 0);
}

}  // namespace
}  // namespace kolmira
