// SPDX-License-Identifier: GPL-3.0-or-later
// A window system without a display: a fixed set of screens, a pointer that
// stays where it is put, and panels that remember their frame, visibility
// and content. Used by tests, by `kolmira render-candidates` and by any front
// end that draws the panel's content itself.
#pragma once

#include "frontend/window/window_system.h"

#include <memory>
#include <vector>

namespace kolmira {

class OffscreenPanelWindow : public PanelWindow {
public:
    explicit OffscreenPanelWindow(Rect contentRect) : frame_(contentRect) {}
    // The content may outlive the window: it must not call back into it.
    ~OffscreenPanelWindow() override { setContentView(nullptr); }

    void setContentView(std::shared_ptr<PanelContent> content) override;
    PanelContent* contentView() const override { return content_.get(); }
    void setContentSize(Size size) override { frame_ = makeRect(frame_.origin(), size); }
    void setFrameOrigin(Point origin) override { frame_ = makeRect(origin, frame_.size()); }
    Rect frame() const override { return frame_; }
    void orderFront() override { visible_ = true; }
    void orderOut() override { visible_ = false; }
    bool isVisible() const override { return visible_; }

    // How often the content asked to be drawn again.
    int displayRequests() const { return displayRequests_; }
    // A click at a point in screen coordinates, as a back end delivers it:
    // converted into content coordinates (top-left origin) and handed on.
    bool clickAtScreenPoint(Point screenPoint);

private:
    Rect frame_;
    bool visible_ = false;
    int displayRequests_ = 0;
    std::shared_ptr<PanelContent> content_;
};

class OffscreenWindowSystem : public WindowSystem {
public:
    // The first screen is the main screen.
    OffscreenWindowSystem(std::vector<Screen> screens, std::shared_ptr<const TextMeasurer> measurer);

    std::vector<Screen> screens() const override { return screens_; }
    std::optional<Screen> mainScreen() const override;
    Point pointerLocation() const override { return pointer_; }
    std::shared_ptr<const TextMeasurer> textMeasurer() const override { return measurer_; }
    std::unique_ptr<PanelWindow> createPanelWindow(Rect contentRect) override;

    void setScreens(std::vector<Screen> screens) { screens_ = std::move(screens); }
    void setPointerLocation(Point p) { pointer_ = p; }
    // The last panel made (owned by whoever asked for it), or null.
    OffscreenPanelWindow* lastPanelWindow() const { return lastPanel_; }
    int panelsCreated() const { return panelsCreated_; }

private:
    std::vector<Screen> screens_;
    std::shared_ptr<const TextMeasurer> measurer_;
    Point pointer_;
    OffscreenPanelWindow* lastPanel_ = nullptr;
    int panelsCreated_ = 0;
};

}  // namespace kolmira
