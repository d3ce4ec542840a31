// SPDX-License-Identifier: GPL-3.0-or-later
// An IBus key event (key symbol and modifier state) as the controller's
// key event. Releases and lone modifier keys have no counterpart: they
// reach the application untouched.
#pragma once

#include "frontend/input/key_event.h"

#include <optional>

namespace kolmira {

std::optional<KeyEvent> translateIBusKey(unsigned keyval, unsigned state);

}  // namespace kolmira
