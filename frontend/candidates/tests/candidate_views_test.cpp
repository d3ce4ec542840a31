// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/candidates/candidate_hosting_view.h"
#include "frontend/window/deterministic_text_measurer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kolmira {
namespace {

class CandidateViewsTest : public ::testing::Test {
protected:
    std::shared_ptr<DeterministicTextMeasurer> measurer = std::make_shared<DeterministicTextMeasurer>();
    std::shared_ptr<CandidateModel> model = std::make_shared<CandidateModel>(measurer);
    std::vector<int> selected;
    std::vector<int> steps;
    Palette palette = Palette::light();
    // The callbacks store into the two vectors above, which are declared first and so exist before
    // the host and are destroyed after it.
    CandidateHostingView host{model, [this](int i) { selected.push_back(i); },
                              [this](int d) { steps.push_back(d); }, palette};

    // The list is set before the page and the selection, since both refer to the pages made from
    // it. Without a selection, the page's first candidate is chosen: fourteen words on page 1
    // select index 9.
    void show(int count, CandidateOrientation orientation, int page = 0, int selection = -1) {
        std::vector<std::string> words;
        for (int i = 0; i < count; ++i) words.push_back(std::string(2, static_cast<char>('a' + i % 26)));
        model->setOrientation(orientation);
        model->setCandidates(words);
        model->setCurrentPage(page);
        model->setSelectedIndex(selection < 0 ? model->range(page).lower : selection);
    }

    // Frames are in the host's own coordinates, so the centre can be passed straight to its click
    // method.
    static Point centre(const View& view) { return {view.frame().midX(), view.frame().midY()}; }
};

constexpr CandidateOrientation bothOrientations[] = {CandidateOrientation::horizontal,
                                                     CandidateOrientation::vertical};

// With one page there is nothing to turn to, so the pager is left out of the tree and not merely
// disabled, and so is the divider that would set it apart.
TEST_F(CandidateViewsTest, SinglePageHasNoPager) {
    for (auto orientation : bothOrientations) {
        SCOPED_TRACE(rawValue(orientation));
        show(5, orientation);
        const CandidateBar& bar = host.rootView();
        EXPECT_TRUE(bar.findAll<Pager>().empty());
        EXPECT_TRUE(bar.findAll<VerticalPager>().empty());
        EXPECT_TRUE(bar.findAll<DividerView>().empty());
    }
    // The horizontal bar ends with its last pill: its right edge is the
    // content's right edge (2.5 points inside the bar).
    show(5, CandidateOrientation::horizontal);
    const CandidateBar& bar = host.rootView();
    auto pills = bar.findAll<CandidatePill>();
    ASSERT_EQ(pills.size(), 5u);
    EXPECT_DOUBLE_EQ(pills.back()->frame().maxX(), bar.frame().maxX() - CandidateBar::outerPadding);
}

TEST_F(CandidateViewsTest, BarWidthIsTheSumOfTheMeasuredItemWidths) {
    // The page split and the drawn bar must agree on widths, or a page cut
    // at 460 points would not fit the bar that is drawn.
    show(7, CandidateOrientation::horizontal);
    double sum = 0;
    // The index serves as the position on the page only because all seven words are on page 0.
    // They add up to 7 x 41 = 287, and the padding makes the bar 292 wide.
    for (int i = 0; i < 7; ++i) sum += model->itemWidth(i, model->candidates()[i]);
    EXPECT_DOUBLE_EQ(host.fittingSize().width, sum + 2 * CandidateBar::outerPadding);
}

TEST_F(CandidateViewsTest, ArrowsOnFirstOfSeveralPages) {
    for (auto orientation : bothOrientations) {
        SCOPED_TRACE(rawValue(orientation));
        // The fixture is shared by both rounds of the loop, so clicks recorded in the first one
        // must be removed.
        steps.clear();
        show(20, orientation);
        const CandidateBar& bar = host.rootView();
        auto chevrons = bar.findAll<Chevron>();
        ASSERT_EQ(chevrons.size(), 2u);
        EXPECT_EQ(chevrons[0]->systemName, "chevron.up");
        EXPECT_FALSE(chevrons[0]->enabled);
        EXPECT_TRUE(chevrons[1]->enabled);
        auto symbols = bar.findAll<ChevronSymbolView>();
        ASSERT_EQ(symbols.size(), 2u);
        // A disabled arrow stays visible, in the same colour at 0.3 opacity, and keeps its place
        // in the layout.
        EXPECT_EQ(symbols[0]->color(), palette.secondary.opacity(0.3));
        EXPECT_EQ(symbols[1]->color(), palette.secondary);

        EXPECT_TRUE(host.click(centre(*chevrons[0])));  // swallowed, no action
        EXPECT_TRUE(steps.empty());
        EXPECT_TRUE(host.click(centre(*chevrons[1])));
        EXPECT_EQ(steps, std::vector<int>{+1});
    }
}

// Twenty words make pages at 0, 9 and 18, so page 2 is the last and only the way back is open.
TEST_F(CandidateViewsTest, LastPageDisablesDownArrow) {
    show(20, CandidateOrientation::horizontal, 2);
    auto chevrons = host.rootView().findAll<Chevron>();
    ASSERT_EQ(chevrons.size(), 2u);
    EXPECT_TRUE(chevrons[0]->enabled);
    EXPECT_FALSE(chevrons[1]->enabled);
    host.click(centre(*chevrons[0]));
    EXPECT_EQ(steps, std::vector<int>{-1});
}

TEST_F(CandidateViewsTest, ClickOnCellReportsModelIndex) {
    for (auto orientation : bothOrientations) {
        SCOPED_TRACE(rawValue(orientation));
        selected.clear();
        show(14, orientation, 1);
        ASSERT_EQ(model->range(1).lower, 9);
        const CandidateBar& bar = host.rootView();
        // The two orientations build cells of different types, so they are gathered as plain views
        // and the checks below serve both. Page 1 of fourteen words has five cells, for indices 9
        // to 13.
        std::vector<const View*> cells;
        if (orientation == CandidateOrientation::horizontal)
            for (auto* pill : bar.findAll<CandidatePill>()) cells.push_back(pill);
        else
            for (auto* row : bar.findAll<CandidateRow>()) cells.push_back(row);
        ASSERT_EQ(cells.size(), 5u);
        EXPECT_TRUE(host.click(centre(*cells[2])));
        EXPECT_EQ(selected, std::vector<int>{11});
        // The corners of a cell are part of its hit area, too.
        Rect f = cells[4]->frame();
        // A pill is drawn with round ends, but its click area is the full rectangle, so a point
        // outside the curve still selects index 9 + 4 = 13. The point is moved 0.1 inwards to stay
        // off the edge itself.
        EXPECT_TRUE(host.click({f.minX() + 0.1, f.minY() + 0.1}));
        EXPECT_EQ(selected, (std::vector<int>{11, 13}));
    }
}

TEST_F(CandidateViewsTest, ClickOutsideCellsDoesNothing) {
    show(3, CandidateOrientation::horizontal);
    // This point is within the bar but outside every cell, because the padding is 2.5 points. No
    // view takes it, so the click returns false, unlike one on a disabled arrow.
    EXPECT_FALSE(host.click({0.5, 0.5}));  // the bar's padding
    EXPECT_FALSE(host.click({-10, 5}));
    EXPECT_TRUE(selected.empty());
}

TEST_F(CandidateViewsTest, CellNumbersArePositionsOnPage) {
    show(14, CandidateOrientation::horizontal, 1);
    auto pills = host.rootView().findAll<CandidatePill>();
    ASSERT_EQ(pills.size(), 5u);
    // Numbers start again at 1 on each page while the text comes from the whole list: the first
    // pill here shows 1 beside candidate 9.
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(pills[p]->number, p + 1);
        EXPECT_EQ(pills[p]->text, model->candidates()[9 + p]);
    }
}

TEST_F(CandidateViewsTest, VerticalPagerOnSecondOfThreePages) {
    show(20, CandidateOrientation::vertical, 1);
    const CandidateBar& bar = host.rootView();
    auto pagers = bar.findAll<VerticalPager>();
    ASSERT_EQ(pagers.size(), 1u);
    // The label counts pages from one, so page index 1 of three reads "2 / 3".
    EXPECT_EQ(pagers[0]->label, "2 / 3");
    EXPECT_TRUE(pagers[0]->canPrev);
    EXPECT_TRUE(pagers[0]->canNext);
    auto dividers = bar.findAll<DividerView>();
    ASSERT_EQ(dividers.size(), 1u);
    // The divider sits between the last row and the pager.
    auto rows = bar.findAll<CandidateRow>();
    EXPECT_GE(dividers[0]->frame().minY(), rows.back()->frame().maxY());
    EXPECT_LE(dividers[0]->frame().maxY(), pagers[0]->frame().minY());
    auto labels = pagers[0]->findAll<TextView>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text(), "2 / 3");
}

TEST_F(CandidateViewsTest, HorizontalPagerShowsThePagePositionToo) {
    show(20, CandidateOrientation::horizontal, 1);
    auto pagers = host.rootView().findAll<Pager>();
    ASSERT_EQ(pagers.size(), 1u);
    EXPECT_EQ(pagers[0]->label, "2 / 3");
    auto labels = pagers[0]->findAll<TextView>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text(), "2 / 3");
}

TEST_F(CandidateViewsTest, SelectedCellColours) {
    for (auto orientation : bothOrientations) {
        SCOPED_TRACE(rawValue(orientation));
        show(3, orientation, 0, 1);
        const CandidateBar& bar = host.rootView();
        // Each cell: the cell's own background first, then number and text.
        std::vector<const View*> cells;
        // Only one of these two loops finds anything, depending on the orientation, and the size
        // check below confirms that the three cells were not gathered twice.
        for (auto* pill : bar.findAll<CandidatePill>()) cells.push_back(pill);
        for (auto* row : bar.findAll<CandidateRow>()) cells.push_back(row);
        ASSERT_EQ(cells.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            bool isSelected = i == 1;
            auto backgrounds = cells[i]->findAll<BackgroundView>();
            auto texts = cells[i]->findAll<TextView>();
            ASSERT_FALSE(backgrounds.empty());
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(backgrounds[0]->options().fill, isSelected ? palette.accent : palette.clear) << i;
            EXPECT_EQ(texts[0]->color(), isSelected ? palette.white.opacity(0.85) : palette.secondary) << i;
            EXPECT_EQ(texts[1]->color(), isSelected ? palette.white : palette.primary) << i;
        }
    }
}

TEST_F(CandidateViewsTest, VerticalListIsAtLeast132PointsWide) {
    show(3, CandidateOrientation::vertical);
    Size size = host.fittingSize();
    // Three short words need less than 132 points, so the minimum decides and the bar's padding
    // brings the total to 137.
    EXPECT_DOUBLE_EQ(size.width, 132 + 2 * CandidateBar::outerPadding);
    // Rows stretch across the list, so the highlight spans it.
    for (auto* row : host.rootView().findAll<CandidateRow>()) EXPECT_DOUBLE_EQ(row->frame().width, 132);

    // A long word widens the list past the minimum.
    measurer->pinWidth("long", 17, 300);
    model->setCandidates({"aa", "long"});
    // The word alone is 300 wide and the row adds its number and spacing, so the list must come
    // out wider than the text.
    EXPECT_GT(host.fittingSize().width, 300);
}

TEST_F(CandidateViewsTest, EmptyListDrawsAnEmptyBar) {
    show(0, CandidateOrientation::horizontal);
    const CandidateBar& bar = host.rootView();
    EXPECT_TRUE(bar.findAll<Pager>().empty());
    EXPECT_TRUE(bar.findAll<CandidatePill>().empty());
    // With no cells only the padding is left, 2.5 points on each side, which makes 5 by 5. The
    // background is still drawn.
    EXPECT_EQ(host.fittingSize(), (Size{5, 5}));
    ASSERT_FALSE(bar.findAll<BackgroundView>().empty());
    EXPECT_EQ(bar.findAll<BackgroundView>()[0]->options().fill, palette.material);
}

TEST_F(CandidateViewsTest, CornerRadiusFollowsOrientation) {
    show(2, CandidateOrientation::horizontal);
    EXPECT_EQ(host.rootView().findAll<BackgroundView>()[0]->options().cornerRadius, 15);
    show(2, CandidateOrientation::vertical);
    EXPECT_EQ(host.rootView().findAll<BackgroundView>()[0]->options().cornerRadius, 12);
}

TEST_F(CandidateViewsTest, ModelChangeAsksForRedrawAndRebuilds) {
    int requests = 0;
    host.setNeedsDisplayHandler([&] { ++requests; });
    show(3, CandidateOrientation::horizontal);
    // The helper makes several assignments, and how many redraw requests they cause is left open;
    // at least one is needed.
    EXPECT_GT(requests, 0);
    EXPECT_EQ(host.rootView().findAll<CandidatePill>().size(), 3u);
    // The list is changed on the model and not through the host, which has to notice and build its
    // views anew.
    model->setCandidates({"x"});
    EXPECT_EQ(host.rootView().findAll<CandidatePill>().size(), 1u);
}

}  // namespace
}  // namespace kolmira
