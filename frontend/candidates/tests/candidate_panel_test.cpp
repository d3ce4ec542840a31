// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/candidates/candidate_panel.h"
#include "frontend/window/deterministic_text_measurer.h"
#include "frontend/window/offscreen_window_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kolmira {
namespace {

// The main screen: 1440 x 900 with a 25-point top bar. A second screen to
// its right: 1920 x 1080 with a 40-point dock at the bottom.
const Screen mainScreen{{0, 0, 1440, 900}, {0, 0, 1440, 875}};
// Screen coordinates grow upwards, so a dock at the bottom raises the visible frame's y to 40
// while its top stays at 1080. The visible frame runs from x = 1440 to 3360.
const Screen secondScreen{{1440, 0, 1920, 1080}, {1440, 40, 1920, 1040}};

class CandidatePanelTest : public ::testing::Test {
protected:
    // Members are initialised in this order: the window system needs the measurer, and the panel
    // needs the window system and the orientation source. The test keeps its own pointer to the
    // orientation so that it can change it after the panel is built.
    std::shared_ptr<DeterministicTextMeasurer> measurer = std::make_shared<DeterministicTextMeasurer>();
    std::shared_ptr<OffscreenWindowSystem> windows =
        std::make_shared<OffscreenWindowSystem>(std::vector<Screen>{mainScreen, secondScreen}, measurer);
    std::shared_ptr<FixedCandidateOrientation> orientation = std::make_shared<FixedCandidateOrientation>();
    CandidatePanel panel{windows, orientation};

    static std::vector<std::string> words(int n) {
        std::vector<std::string> list;
        for (int i = 0; i < n; ++i) list.push_back(std::string(2, static_cast<char>('a' + i % 26)));
        return list;
    }
    // This reads through the window pointer, which is null until the first show, so call it only
    // after the panel has been shown.
    Rect frame() const { return panel.window()->frame(); }
};

TEST_F(CandidatePanelTest, PlacementBesideTheCaret) {
    struct Case {
        const char* name;
        Rect caret;
        int count;
        // Expected origin as a function of the window size.
        std::function<Point(Size)> origin;
    };
    // An origin is the window's bottom-left corner, so a window below the caret has y = caret y -
    // 4 - height. Above the caret it is caret top + 4: 10 + 20 + 4 = 34 near the bottom, 45 + 20 +
    // 4 = 69 near the dock. Expected points are functions because the size depends on the list.
    const std::vector<Case> cases = {
        {"middle of the screen: left edge at the caret, top 4 below it", {500, 400, 2, 20}, 5,
         [](Size s) { return Point{500, 400 - 4 - s.height}; }},
        {"near the bottom: above the caret, bottom 4 above its top", {500, 10, 2, 20}, 5,
         [](Size) { return Point{500, 34}; }},
        {"near the right edge: right edge on the visible frame's", {1435, 400, 2, 20}, 5,
         [](Size s) { return Point{1440 - s.width, 400 - 4 - s.height}; }},
        {"near the top: pushed under the top bar", {500, 890, 2, 20}, 5,
         [](Size s) { return Point{500, 875 - s.height}; }},
        {"left of the visible frame: pushed onto it", {-50, 400, 2, 20}, 5,
         [](Size s) { return Point{0, 400 - 4 - s.height}; }},
        {"midpoint on the second screen near its right edge", {3355, 500, 2, 20}, 9,
         [](Size s) { return Point{3360 - s.width, 500 - 4 - s.height}; }},
        {"second screen near the dock: above the caret", {2000, 45, 2, 20}, 3,
         [](Size) { return Point{2000, 69}; }},
        {"caret on no screen: clamped to the main screen", {5000, 400, 2, 20}, 3,
         [](Size s) { return Point{1440 - s.width, 400 - 4 - s.height}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel.show(words(c.count), "", 0, c.caret);
        ASSERT_NE(panel.window(), nullptr);
        Size size = frame().size();
        EXPECT_EQ(size, panel.window()->contentView()->fittingSize());
        EXPECT_EQ(frame().origin(), c.origin(size));
        EXPECT_TRUE(panel.isVisible());
    }
}

// Nine words need 9 x 41 + 5 = 374 points on a screen of 200. Aligning the right edges would put x
// at -174, so the left edge has to win and the window runs over on the right.
TEST_F(CandidatePanelTest, WindowWiderThanTheScreenAlignsWithItsLeftEdge) {
    windows->setScreens({{{0, 0, 200, 900}, {0, 0, 200, 900}}});
    panel.show(words(9), "", 0, {150, 400, 2, 20});
    ASSERT_GT(frame().width, 200);
    EXPECT_EQ(frame().x, 0);
}

// With no screen there is no visible frame to clamp to, so even negative coordinates are kept: the
// top edge is at -500 - 4 = -504.
TEST_F(CandidatePanelTest, NoScreenAtAllPutsTheWindowBelowTheCaret) {
    windows->setScreens({});
    panel.show(words(3), "", 0, {-500, -500, 2, 20});
    EXPECT_EQ(frame().origin(), (Point{-500, -504 - frame().height}));
}

// A selection past the end moves to the last candidate, 40 of five words becoming 4. For an empty
// list it becomes 0 and not -1, and there is still one page.
TEST_F(CandidatePanelTest, ShowClampsSelectionAndTurnsToItsPage) {
    panel.show(words(20), "aux", 12, {500, 400, 2, 20});
    EXPECT_EQ(panel.model().selectedIndex(), 12);
    EXPECT_EQ(panel.currentPage(), 1);
    EXPECT_EQ(panel.visiblePageRange(), (IndexRange{9, 18}));
    EXPECT_EQ(panel.model().auxiliaryText(), "aux");
    panel.show(words(5), "", 40, {500, 400, 2, 20});
    EXPECT_EQ(panel.model().selectedIndex(), 4);
    EXPECT_EQ(panel.currentPage(), 0);
    panel.show({}, "", 3, {500, 400, 2, 20});
    EXPECT_EQ(panel.model().selectedIndex(), 0);
    EXPECT_EQ(panel.pageCount(), 1);
}

// Both ends are clamped here too, 20 to 4 and -3 to 0. The page follows the selection: index 19
// lies on the page that starts at 18, which is page 2.
TEST_F(CandidatePanelTest, SelectCandidateClampsAndFollowsPages) {
    panel.show(words(5), "", 0, {500, 400, 2, 20});
    panel.selectCandidate(20);
    EXPECT_EQ(panel.model().selectedIndex(), 4);
    panel.show(words(20), "", 0, {500, 400, 2, 20});
    panel.selectCandidate(19);
    EXPECT_EQ(panel.currentPage(), 2);
    panel.selectCandidate(-3);
    EXPECT_EQ(panel.model().selectedIndex(), 0);
    EXPECT_EQ(panel.currentPage(), 0);
}

// Each long word takes 4 + 4 + 25.5 + 16 = 49.5 points, so nine take 445.5 and just fit one page.
// The short ones take 32.5 each, so the window must shrink when page 1 is shown.
TEST_F(CandidatePanelTest, PageStepKeepsBottomLeftCorner) {
    // Nine long words, then two short ones: the second page is narrower.
    std::vector<std::string> list(9, "abc");
    list.push_back("a");
    list.push_back("b");
    panel.show(list, "", 0, {500, 400, 2, 20});
    Rect before = frame();
    auto selected = panel.stepPage(+1);
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(*selected, 9);
    EXPECT_LT(frame().width, before.width);
    // The position isn't worked out from the caret again on a page step. The bottom-left corner
    // stays where it was and only the size changes.
    EXPECT_EQ(frame().origin(), before.origin());
    EXPECT_EQ(frame().size(), panel.window()->contentView()->fittingSize());
}

// A step that can't be made returns no value, which tells the caller that there is no new
// selection, and the window is neither moved nor resized.
TEST_F(CandidatePanelTest, PageStepWithSinglePageChangesNothing) {
    panel.show(words(4), "", 2, {500, 400, 2, 20});
    Rect before = frame();
    EXPECT_FALSE(panel.stepPage(+1).has_value());
    EXPECT_FALSE(panel.stepPage(-1).has_value());
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(panel.model().selectedIndex(), 2);
}

TEST_F(CandidatePanelTest, OrientationIsReadAtEveryShow) {
    panel.show(words(3), "", 0, {500, 400, 2, 20});
    double horizontalWidth = frame().width;
    panel.hide();
    EXPECT_FALSE(panel.isVisible());
    // The source changes while the panel is hidden, and the next show picks it up. Three short
    // words are 3 x 41 + 5 = 128 points wide in a row but 132 + 5 = 137 in a list, so the widths
    // differ.
    orientation->set(CandidateOrientation::vertical);
    panel.show(words(3), "", 0, {500, 400, 2, 20});
    EXPECT_EQ(panel.model().orientation(), CandidateOrientation::vertical);
    EXPECT_NE(frame().width, horizontalWidth);
}

// The window is made by the first show, so the calls before it must work without one. The page
// queries answer from the empty model: one page with an empty range.
TEST_F(CandidatePanelTest, NeverShownPanelIgnoresEverything) {
    panel.hide();
    panel.selectCandidate(3);
    EXPECT_FALSE(panel.stepPage(1).has_value());
    EXPECT_EQ(panel.window(), nullptr);
    EXPECT_EQ(windows->panelsCreated(), 0);
    EXPECT_EQ(panel.pageCount(), 1);
    EXPECT_TRUE(panel.visiblePageRange().empty());
}

// Hiding keeps the window for the next show, which fits it to its content again instead of
// creating another.
TEST_F(CandidatePanelTest, OneWindowForTheLifeOfThePanel) {
    panel.show(words(3), "", 0, {500, 400, 2, 20});
    panel.hide();
    panel.show(words(3), "", 0, {500, 400, 2, 20});
    EXPECT_EQ(windows->panelsCreated(), 1);
    EXPECT_EQ(panel.window()->frame().size(), panel.window()->contentView()->fittingSize());
}

TEST_F(CandidatePanelTest, ClicksReachTheCallbacks) {
    std::vector<int> selected, steps;
    panel.onCandidateSelected = [&](int i) { selected.push_back(i); };
    panel.onPageStep = [&](int d) { steps.push_back(d); };
    panel.show(words(20), "", 10, {500, 400, 2, 20});
    auto* window = windows->lastPanelWindow();
    // The window hands out its content as the general content type; the view tree, needed to find
    // the pills, is reachable only through the hosting view.
    auto* host = dynamic_cast<CandidateHostingView*>(window->contentView());
    ASSERT_NE(host, nullptr);
    // Third pill of the page that starts at 9, clicked in screen coordinates.
    auto pills = host->rootView().findAll<CandidatePill>();
    ASSERT_GE(pills.size(), 3u);
    Rect f = frame();
    Rect pill = pills[2]->frame();
    // View frames count y downwards from the top of the content, while screen points count
    // upwards, so the vertical position is subtracted from the window's top edge. The third pill
    // on the page from 9 has model index 9 + 2 = 11.
    EXPECT_TRUE(window->clickAtScreenPoint({f.x + pill.midX(), f.maxY() - pill.midY()}));
    EXPECT_EQ(selected, std::vector<int>{11});
    auto chevrons = host->rootView().findAll<Chevron>();
    // The second chevron is the downward one and reports +1.
    Rect down = chevrons[1]->frame();
    EXPECT_TRUE(window->clickAtScreenPoint({f.x + down.midX(), f.maxY() - down.midY()}));
    EXPECT_EQ(steps, std::vector<int>{+1});
}

TEST_F(CandidatePanelTest, ClickThatShowsANewListDuringItsActionIsSafe) {
    // A commit by click makes the controller hide the window and show the
    // next word's candidates while the click is still being handled.
    panel.onCandidateSelected = [&](int) {
        panel.hide();
        panel.show(words(2), "", 0, {500, 400, 2, 20});
    };
    panel.show(words(5), "", 0, {500, 400, 2, 20});
    auto* host = panel.window()->contentView();
    auto* hosting = dynamic_cast<CandidateHostingView*>(host);
    Rect pill = hosting->rootView().findAll<CandidatePill>()[1]->frame();
    // The callback replaces the candidates while this click is still on its way back through the
    // views. The click must nevertheless return true, and the model must then hold the new
    // two-word list.
    EXPECT_TRUE(host->click({pill.midX(), pill.midY()}));
    EXPECT_EQ(panel.model().candidates().size(), 2u);
}

// A back end that keeps every content it was given, even after its window
// is gone, as a toolkit may while it still delivers a queued click.
class RetainingWindowSystem : public OffscreenWindowSystem {
public:
    using OffscreenWindowSystem::OffscreenWindowSystem;
    std::vector<std::shared_ptr<PanelContent>> retained;

    std::unique_ptr<PanelWindow> createPanelWindow(Rect contentRect) override {
        struct Window : OffscreenPanelWindow {
            Window(Rect r, RetainingWindowSystem& s) : OffscreenPanelWindow(r), system(s) {}
            void setContentView(std::shared_ptr<PanelContent> content) override {
                // A null content is passed on but not recorded. The pointer is copied here before
                // the next line moves it away; the other way round, the list would receive an
                // empty pointer.
                if (content) system.retained.push_back(content);
                OffscreenPanelWindow::setContentView(std::move(content));
            }
            // A plain reference, so the window system has to outlive the windows it creates.
            RetainingWindowSystem& system;
        };
        return std::make_unique<Window>(contentRect, *this);
    }
};

TEST_F(CandidatePanelTest, ClicksAfterThePanelIsGoneDoNothing) {
    auto retaining = std::make_shared<RetainingWindowSystem>(std::vector<Screen>{mainScreen}, measurer);
    int calls = 0;
    {
        // The inner scope destroys the panel and its window, while the retained list still owns
        // the content. The counter lives outside the scope because the callback refers to it.
        CandidatePanel local{retaining, orientation};
        local.onCandidateSelected = [&](int) { ++calls; };
        local.show(words(3), "", 0, {500, 400, 2, 20});
        ASSERT_EQ(retaining->retained.size(), 1u);
        // With 2.5 points of padding and an item 41 wide, x = 10 falls in the first pill, so the
        // callback runs once while the panel exists.
        EXPECT_TRUE(retaining->retained[0]->click({10, 10}));
        EXPECT_EQ(calls, 1);
    }
    // The retained view still takes the click and returns true, but the action no longer reaches
    // the callback, so the count stays at 1.
    EXPECT_TRUE(retaining->retained[0]->click({10, 10}));
    EXPECT_EQ(calls, 1);
}

// A back end that draws the candidates itself gives a window that keeps no
// content: the panel still shows, pages and highlights, and lays nothing out.
TEST_F(CandidatePanelTest, WindowKeepingNoContentStillShowsAndPages) {
    struct ContentlessWindowSystem : OffscreenWindowSystem {
        using OffscreenWindowSystem::OffscreenWindowSystem;
        std::unique_ptr<PanelWindow> createPanelWindow(Rect contentRect) override {
            struct Window : OffscreenPanelWindow {
                using OffscreenPanelWindow::OffscreenPanelWindow;
                // The content is dropped, so contentView() stays null and the panel can't rely on
                // it for a size.
                void setContentView(std::shared_ptr<PanelContent>) override {}
            };
            return std::make_unique<Window>(contentRect);
        }
    };
    CandidatePanel contentless{std::make_shared<ContentlessWindowSystem>(std::vector<Screen>{mainScreen}, measurer),
                               orientation};
    // The ordinary panel serves as the reference. Forty words make pages at 0, 9, 18, 27 and 36,
    // so selection 25 is on page 2, and stepping back selects 9 in both panels.
    panel.show(words(40), "", 25, {500, 400, 2, 20});
    contentless.show(words(40), "", 25, {500, 400, 2, 20});
    EXPECT_TRUE(contentless.isVisible());
    EXPECT_EQ(contentless.window()->contentView(), nullptr);
    EXPECT_EQ(contentless.model().pageStarts(), panel.model().pageStarts());
    EXPECT_EQ(contentless.currentPage(), panel.currentPage());
    ASSERT_GT(contentless.pageCount(), 2);
    EXPECT_EQ(contentless.stepPage(-1), panel.stepPage(-1));
    contentless.selectCandidate(39);
    EXPECT_EQ(contentless.currentPage(), contentless.pageCount() - 1);
    contentless.hide();
    EXPECT_FALSE(contentless.isVisible());
}

}  // namespace
}  // namespace kolmira
