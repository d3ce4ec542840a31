// SPDX-License-Identifier: GPL-3.0-or-later
// Key events as the input method receives them: whether the key went down,
// the modifiers held, which key it is and the text it types under the
// current keyboard layout (modifiers applied). The input method names the
// keys its key table tells apart; every other key is known by its text.
// Each front end maps its platform's key codes to these names in its own
// adapter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kolmira {

enum class EventType { keyDown, keyUp };

using ModifierFlags = std::uint8_t;

namespace modifier {
inline constexpr ModifierFlags shift = 1 << 0;
inline constexpr ModifierFlags control = 1 << 1;
inline constexpr ModifierFlags option = 1 << 2;  // Alt
// The application-shortcut modifier: Super, Meta, Hyper (and Alt chords,
// which are shortcuts on Linux desktops).
inline constexpr ModifierFlags command = 1 << 3;
inline constexpr ModifierFlags capsLock = 1 << 4;
}  // namespace modifier

enum class Key : std::uint8_t {
    character,  // known by its text; none for a key no one names (F5)
    returnKey,
    keypadEnter,
    tab,
    space,
    backspace,
    escape,
    left,
    right,
    up,  // Page Up too: it turns the candidate page
    down,  // Page Down too
    home,
    end,
    forwardDelete,
};

struct KeyEvent {
    EventType type = EventType::keyDown;
    ModifierFlags modifierFlags = 0;
    Key key = Key::character;
    std::optional<std::string> characters;  // UTF-8; only for `Key::character`

    // A key-down typing `text` (one character) with the given modifiers.
    static KeyEvent character(std::string text, ModifierFlags flags = 0) {
        return {EventType::keyDown, flags, Key::character, std::move(text)};
    }
    // A key-down of a named key.
    static KeyEvent named(Key key, ModifierFlags flags = 0) { return {EventType::keyDown, flags, key, std::nullopt}; }
};

}  // namespace kolmira
