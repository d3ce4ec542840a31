// SPDX-License-Identifier: GPL-3.0-or-later
// Fcitx5 key events as the controller's key events: presses only, editing
// keys as virtual key codes, modifier states as modifier masks, and the
// key's text as characters.
#pragma once

#include "frontend/input/key_event.h"

#include <fcitx/event.h>

#include <optional>

namespace kolmira {

// The controller's event for a Fcitx key press; none for releases and for
// lone modifier keys, which the controller never sees.
std::optional<KeyEvent> translateKeyEvent(const fcitx::KeyEvent& event);

}  // namespace kolmira
