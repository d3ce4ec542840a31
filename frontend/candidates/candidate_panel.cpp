// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/candidates/candidate_panel.h"

#include <algorithm>

namespace kolmira {

// Drives the candidate window: feeds the model, has the hosting view lay itself out, then sizes
// and places the window to match. The first show() creates the window; before that,
// selectCandidate() and stepPage() still work on the model, but resize() finds no view and does
// nothing. Only show() places the window by the caret; later highlight and page changes keep its
// origin. Clicks go to the two public callbacks and leave the model alone, so the owner decides
// what follows.
CandidatePanel::CandidatePanel(std::shared_ptr<WindowSystem> windowSystem,
                               std::shared_ptr<const CandidateOrientationSource> orientationSource,
                               Palette palette)
    : windowSystem_(std::move(windowSystem)), orientationSource_(std::move(orientationSource)),
      palette_(palette),
      model_(std::make_shared<CandidateModel>(windowSystem_->textMeasurer())),
      self_(std::make_shared<CandidatePanel*>(this)) {}

CandidatePanel::~CandidatePanel() {
    // Actions still held by a back end find no panel from here on.
    self_.reset();
    if (panel_) panel_->setContentView(nullptr);
}

void CandidatePanel::createPanel() {
    panel_ = windowSystem_->createPanelWindow(Rect{0, 0, initialWidth, initialHeight});
    std::weak_ptr<CandidatePanel*> weak = self_;
    // The callback is looked up at click time, so the owner may set or replace it after the window
    // exists; an empty one makes the click do nothing.
    auto onSelect = [weak](int index) {
        if (auto self = weak.lock(); self && (*self)->onCandidateSelected) (*self)->onCandidateSelected(index);
    };
    auto onStep = [weak](int delta) {
        if (auto self = weak.lock(); self && (*self)->onPageStep) (*self)->onPageStep(delta);
    };
    hostingView_ = std::make_shared<CandidateHostingView>(model_, onSelect, onStep, palette_);
    panel_->setContentView(hostingView_);
}

CandidateHostingView* CandidatePanel::hostingView() const {
    if (!panel_ || !hostingView_ || panel_->contentView() != hostingView_.get()) return nullptr;
    return hostingView_.get();
}

void CandidatePanel::show(std::vector<std::string> candidates, std::string auxiliaryText, int selectedIndex,
                          const Rect& cursorRect) {
    if (!panel_) createPanel();
    model_->setOrientation(orientationSource_ ? orientationSource_->candidateOrientation()
                                              : CandidateOrientation::horizontal);
    // Counted here because the next line moves the list away.
    const int count = static_cast<int>(candidates.size());
    model_->setCandidates(std::move(candidates));
    model_->setAuxiliaryText(std::move(auxiliaryText));
    // An empty list needs its own case, as std::clamp requires its upper bound not to be below the
    // lower. The index follows the list so that the page sync below searches the new page starts.
    model_->setSelectedIndex(count == 0 ? 0 : std::clamp(selectedIndex, 0, count - 1));
    model_->syncPageToSelection();

    // A window that keeps no content belongs to a back end that draws the
    // candidates itself: nothing to lay out or place.
    if (CandidateHostingView* view = hostingView()) {
        view->layoutSubtreeIfNeeded();
        Size size = view->fittingSize();
        panel_->setContentSize(size);
        position(*panel_, size, cursorRect);
    }
    panel_->orderFront();
}

void CandidatePanel::position(PanelWindow& panel, Size size, const Rect& r) {
    const double w = size.width;
    const double h = size.height;
    std::optional<Screen> screen;
    for (const Screen& s : windowSystem_->screens()) {
        // The caret's centre picks the screen by its full frame; the narrower visible frame only
        // limits where the window may go.
        if (s.frame.contains({r.midX(), r.midY()})) {
            screen = s;
            break;
        }
    }
    if (!screen) screen = windowSystem_->mainScreen();
    if (!screen) {
        panel.setFrameOrigin({r.x, r.y - h - caretGap});
        return;
    }
    // For a visible area from x = 0 to 1440, a window 320 wide and a caret at 1300, x becomes
    // 1120.
    const Rect& v = screen->visibleFrame;
    // Aligned with the caret, pushed left to stay on screen, never past its left edge.
    double x = std::max(v.minX(), std::min(v.maxX() - w, r.x));
    // Below the caret (screen y grows upwards); above it when there is no room.
    double y = r.y - h - caretGap;
    // A caret at y = 30, 20 high, with a window 44 high gives 30 - 44 - 4 = -18; if the visible
    // area starts at 0, the window goes above instead, at 50 + 4 = 54.
    if (y < v.minY()) y = r.maxY() + caretGap;
    if (y + h > v.maxY()) y = v.maxY() - h;
    // Checked last, so a window taller than the visible area keeps its bottom edge in view and
    // runs over the top.
    if (y < v.minY()) y = v.minY();
    panel.setFrameOrigin({x, y});
}

void CandidatePanel::resize() {
    CandidateHostingView* view = hostingView();
    if (!view) return;
    // Taken before the size changes, so that the old corner can be put back afterwards.
    Point origin = panel_->frame().origin();
    view->layoutSubtreeIfNeeded();
    panel_->setContentSize(view->fittingSize());
    // The bottom-left corner stays where it was.
    panel_->setFrameOrigin(origin);
}

void CandidatePanel::hide() {
    if (panel_) panel_->orderOut();
}

void CandidatePanel::selectCandidate(int index) {
    if (model_->candidates().empty()) return;
    const int last = static_cast<int>(model_->candidates().size()) - 1;
    model_->setSelectedIndex(std::clamp(index, 0, last));
    model_->syncPageToSelection();
    resize();
}

std::optional<int> CandidatePanel::stepPage(int delta) {
    if (!model_->stepPage(delta)) return std::nullopt;
    resize();
    // The model has already moved the highlight to the first candidate of the new page.
    return model_->selectedIndex();
}

int CandidatePanel::pageCount() const { return model_->pageCount(); }

int CandidatePanel::currentPage() const { return model_->currentPage(); }

IndexRange CandidatePanel::visiblePageRange() const { return model_->range(model_->currentPage()); }

}  // namespace kolmira
