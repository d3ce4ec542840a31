// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/candidates/candidate_hosting_view.h"

namespace kolmira {

// Turns a CandidateModel into a laid-out CandidateBar on demand. An assignment to the model or a
// new palette only sets the dirty flag and asks for a redraw; the tree is rebuilt by the next call
// that needs it, so changes made before that call share one rebuild. Sizing, drawing, clicking and
// rootView() all lay out first, so they never work on a null root.
CandidateHostingView::CandidateHostingView(std::shared_ptr<CandidateModel> model, SelectAction onSelect,
                                           PageStepAction onPageStep, Palette palette)
    : model_(std::move(model)), onSelect_(std::move(onSelect)), onPageStep_(std::move(onPageStep)),
      palette_(palette) {
    // The handler captures this, so it must not outlive the view: subscription_ is the last member
    // and is destroyed first, which unregisters it.
    subscription_ = model_->observe([this](CandidateModel::Property) { invalidate(); });
}

void CandidateHostingView::invalidate() {
    dirty_ = true;
    if (needsDisplay_) needsDisplay_();
}

void CandidateHostingView::setPalette(const Palette& palette) {
    palette_ = palette;
    invalidate();
}

void CandidateHostingView::layoutSubtreeIfNeeded() {
    if (!dirty_ && root_) return;
    // The bar keeps its ideal size both ways: it is never stretched by the window.
    root_ = std::make_shared<CandidateBar>(*model_, onSelect_, onPageStep_, palette_);
    const TextMeasurer& measurer = model_->measurer();
    root_->place(makeRect({0, 0}, root_->idealSize(measurer)), measurer);
    dirty_ = false;
}

Size CandidateHostingView::fittingSize() {
    layoutSubtreeIfNeeded();
    return root_->frame().size();
}

void CandidateHostingView::draw(Painter& painter) {
    layoutSubtreeIfNeeded();
    root_->draw(painter);
}

bool CandidateHostingView::click(Point point) {
    layoutSubtreeIfNeeded();
    std::shared_ptr<CandidateBar> root = root_;
    return root->click(point);
}

const CandidateBar& CandidateHostingView::rootView() {
    layoutSubtreeIfNeeded();
    return *root_;
}

}  // namespace kolmira
