// SPDX-License-Identifier: GPL-3.0-or-later
// The window system as the candidate window sees it: screens, the pointer,
// text measurement and the making of floating panels. Each front end (the
// terminal, Fcitx5, an off-screen one for tests and rendering) provides one.
#pragma once

#include "frontend/window/geometry.h"
#include "frontend/window/panel_window.h"
#include "frontend/window/text_measurer.h"

#include <memory>
#include <optional>
#include <vector>

namespace kolmira {

struct Screen {
    Rect frame;          // the whole screen, in screen coordinates
    Rect visibleFrame;   // the frame less panels and docks
    friend bool operator==(const Screen&, const Screen&) = default;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Every screen, in the system's order.
    virtual std::vector<Screen> screens() const = 0;
    // The screen with the keyboard focus; none when there is no screen.
    virtual std::optional<Screen> mainScreen() const = 0;
    // The pointer's location in screen coordinates.
    virtual Point pointerLocation() const = 0;
    // Shared so that what measures text never keeps the window system alive.
    virtual std::shared_ptr<const TextMeasurer> textMeasurer() const = 0;
    // A new, hidden panel whose content rectangle is `contentRect`.
    virtual std::unique_ptr<PanelWindow> createPanelWindow(Rect contentRect) = 0;
};

}  // namespace kolmira
