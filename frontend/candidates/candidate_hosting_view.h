// SPDX-License-Identifier: GPL-3.0-or-later
// Hosts the candidate views in a panel: observes the model, rebuilds the
// view tree from it when it changed, and reports the bar's natural size as
// the fitting size.
#pragma once

#include "frontend/candidates/candidate_model.h"
#include "frontend/candidates/candidate_views.h"
#include "frontend/window/panel_window.h"

#include <memory>

namespace kolmira {

class CandidateHostingView : public PanelContent {
public:
    CandidateHostingView(std::shared_ptr<CandidateModel> model, SelectAction onSelect, PageStepAction onPageStep,
                         Palette palette = Palette::light());

    void layoutSubtreeIfNeeded() override;
    Size fittingSize() override;
    void draw(Painter& painter) override;
    bool click(Point point) override;
    void setNeedsDisplayHandler(std::function<void()> handler) override { needsDisplay_ = std::move(handler); }

    // The current root view, laid out (for back ends and tests).
    const CandidateBar& rootView();
    const CandidateModel& model() const { return *model_; }
    void setPalette(const Palette& palette);

private:
    void invalidate();

    std::shared_ptr<CandidateModel> model_;
    SelectAction onSelect_;
    PageStepAction onPageStep_;
    Palette palette_;
    // Shared so that a click whose action rebuilds the tree keeps the
    // clicked views alive until it returns.
    std::shared_ptr<CandidateBar> root_;
    bool dirty_ = true;
    std::function<void()> needsDisplay_;
    CandidateModel::Observers::Subscription subscription_;
};

}  // namespace kolmira
