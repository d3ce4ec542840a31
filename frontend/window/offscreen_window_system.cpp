// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/window/offscreen_window_system.h"

namespace kolmira {

// Detaches the old content before letting go of it, since others may still share it and its
// handler holds a raw `this`. The destructor relies on this by passing null.
void OffscreenPanelWindow::setContentView(std::shared_ptr<PanelContent> content) {
    if (content_) content_->setNeedsDisplayHandler(nullptr);
    content_ = std::move(content);
    if (content_) content_->setNeedsDisplayHandler([this] { ++displayRequests_; });
}

bool OffscreenPanelWindow::clickAtScreenPoint(Point screenPoint) {
    // A hidden or empty panel takes no clicks. With a frame from (100, 200) to (400, 250), a click
    // at (110, 240) reaches the content as (10, 10).
    if (!content_ || !visible_ || !frame_.contains(screenPoint)) return false;
    // Screen y grows upwards from the frame's bottom; content y grows
    // downwards from its top.
    return content_->click({screenPoint.x - frame_.minX(), frame_.maxY() - screenPoint.y});
}

OffscreenWindowSystem::OffscreenWindowSystem(std::vector<Screen> screens,
                                             std::shared_ptr<const TextMeasurer> measurer)
    : screens_(std::move(screens)), measurer_(std::move(measurer)) {}

std::optional<Screen> OffscreenWindowSystem::mainScreen() const {
    // `front()` on an empty vector is undefined.
    if (screens_.empty()) return std::nullopt;
    return screens_.front();
}

std::unique_ptr<PanelWindow> OffscreenWindowSystem::createPanelWindow(Rect contentRect) {
    auto window = std::make_unique<OffscreenPanelWindow>(contentRect);
    lastPanel_ = window.get();
    ++panelsCreated_;
    return window;
}

}  // namespace kolmira
