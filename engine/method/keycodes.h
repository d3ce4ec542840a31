// SPDX-License-Identifier: GPL-3.0-or-later
// Engine key codes: one code per key of a US keyboard in one shift state.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorel {

using KeyCode = std::uint16_t;
using Modifiers = std::uint8_t;

inline constexpr Modifiers MODIFIER_SHIFT = 1;
inline constexpr Modifiers MODIFIER_ALTGR = 2;

// Whether `key` is one of the 109 defined codes.
bool is_defined_keycode(KeyCode key);

// The ASCII character a defined code types. An undefined code stops the
// process with "Got unknown key!".
char keycode_to_char(KeyCode key);

// The name under which layout files list the key, e.g. "a", "Tilde", "Num7".
// Undefined codes stop the process like keycode_to_char.
std::string_view keycode_layout_label(KeyCode key);

// Whether the code is one of the numeric-pad keys.
bool is_numpad_keycode(KeyCode key);

// The main-keyboard code for a printable ASCII character, or 0.
KeyCode keycode_for_char(std::uint32_t c);

}  // namespace zorel
