// SPDX-License-Identifier: GPL-3.0-or-later
// The floating panel that shows the candidate window, and the content it
// hosts.
//
// A back end's panel never takes keyboard focus, never activates its
// application, floats above ordinary windows (also over full-screen ones on
// every workspace), has a shadow and a transparent background, and shows
// only what its content draws.
#pragma once

#include "frontend/window/geometry.h"
#include "frontend/window/painter.h"

#include <functional>
#include <memory>

namespace kolmira {

// What a panel hosts: a view tree that knows its natural size, draws itself
// and takes clicks. Points are content coordinates (top-left origin).
class PanelContent {
public:
    virtual ~PanelContent() = default;

    // Brings the layout up to date with the state the content shows.
    virtual void layoutSubtreeIfNeeded() = 0;
    // The natural size of the content; the panel's content size follows it.
    virtual Size fittingSize() = 0;
    virtual void draw(Painter& painter) = 0;
    // A single click; returns whether something took it.
    virtual bool click(Point point) = 0;
    // The back end is told here when the content must be drawn again.
    virtual void setNeedsDisplayHandler(std::function<void()> handler) = 0;
};

class PanelWindow {
public:
    virtual ~PanelWindow() = default;

    virtual void setContentView(std::shared_ptr<PanelContent> content) = 0;
    virtual PanelContent* contentView() const = 0;
    virtual void setContentSize(Size size) = 0;
    // Moves the bottom-left corner of the frame to `origin` (screen coordinates).
    virtual void setFrameOrigin(Point origin) = 0;
    // The window's frame in screen coordinates.
    virtual Rect frame() const = 0;
    // Shows the window above others without making it key.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;
};

}  // namespace kolmira
