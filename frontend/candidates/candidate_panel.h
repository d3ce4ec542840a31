// SPDX-License-Identifier: GPL-3.0-or-later
// The candidate window as the input controller sees it: a floating panel
// beside the caret that never takes focus, showing the candidate views, with
// operations to show, hide, move the highlight and turn pages. Clicks come
// back through `onCandidateSelected` and `onPageStep`.
#pragma once

#include "frontend/candidates/candidate_hosting_view.h"
#include "frontend/candidates/candidate_model.h"
#include "app/settings/candidate_orientation.h"
#include "frontend/window/window_system.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kolmira {

class CandidatePanel {
public:
    // The panel's first content rectangle, before any content is measured.
    static constexpr double initialWidth = 320;
    static constexpr double initialHeight = 44;
    // Gap between the caret rectangle and the window.
    static constexpr double caretGap = 4;

    CandidatePanel(std::shared_ptr<WindowSystem> windowSystem,
                   std::shared_ptr<const CandidateOrientationSource> orientationSource,
                   Palette palette = Palette::light());
    ~CandidatePanel();
    CandidatePanel(const CandidatePanel&) = delete;
    CandidatePanel& operator=(const CandidatePanel&) = delete;

    // Called with a candidate's index in the list when the user clicks it.
    std::function<void(int index)> onCandidateSelected;
    // Called with -1 or +1 when the user clicks an enabled page arrow.
    std::function<void(int delta)> onPageStep;

    // Shows `candidates` with `selectedIndex` highlighted (clamped to the
    // list) beside `cursorRect` (screen coordinates). Reads the orientation
    // anew on every call.
    void show(std::vector<std::string> candidates, std::string auxiliaryText, int selectedIndex,
              const Rect& cursorRect);
    void hide();
    // Highlights `index` (clamped to the last candidate) and turns to its page.
    void selectCandidate(int index);
    // Turns the page; the new highlighted index, or none when the page did not change.
    std::optional<int> stepPage(int delta);
    int pageCount() const;
    int currentPage() const;
    IndexRange visiblePageRange() const;

    const CandidateModel& model() const { return *model_; }
    // The window, once the first `show` made it; null before.
    PanelWindow* window() const { return panel_.get(); }
    bool isVisible() const { return panel_ && panel_->isVisible(); }

private:
    void createPanel();
    void position(PanelWindow& panel, Size size, const Rect& cursorRect);
    void resize();
    // The content view when it is this panel's candidate hosting view.
    CandidateHostingView* hostingView() const;

    std::shared_ptr<WindowSystem> windowSystem_;
    std::shared_ptr<const CandidateOrientationSource> orientationSource_;
    Palette palette_;
    std::unique_ptr<PanelWindow> panel_;
    std::shared_ptr<CandidateModel> model_;
    std::shared_ptr<CandidateHostingView> hostingView_;
    // What the views' actions reach; they hold it weakly.
    std::shared_ptr<CandidatePanel*> self_;
};

}  // namespace kolmira
