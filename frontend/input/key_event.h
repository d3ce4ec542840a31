// Key events as the input method receives them: event type, modifier flags,
// the hardware-independent virtual key code and the characters the key types
// under the current keyboard layout (modifiers applied).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kolmira {

enum class EventType : unsigned {
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
};

using ModifierFlags = std::uint64_t;

namespace modifier {
inline constexpr ModifierFlags capsLock = 0x10000;
inline constexpr ModifierFlags shift = 0x20000;
inline constexpr ModifierFlags control = 0x40000;
inline constexpr ModifierFlags option = 0x80000;
inline constexpr ModifierFlags command = 0x100000;
}  // namespace modifier

using VirtualKeyCode = std::uint16_t;

namespace keycode {
inline constexpr VirtualKeyCode returnKey = 36;
inline constexpr VirtualKeyCode tab = 48;
inline constexpr VirtualKeyCode space = 49;
inline constexpr VirtualKeyCode deleteKey = 51;
inline constexpr VirtualKeyCode escape = 53;
inline constexpr VirtualKeyCode keypadEnter = 76;
inline constexpr VirtualKeyCode leftArrow = 123;
inline constexpr VirtualKeyCode rightArrow = 124;
inline constexpr VirtualKeyCode downArrow = 125;
inline constexpr VirtualKeyCode upArrow = 126;
// Printable keys carry no meaning of their own here: their characters do.
inline constexpr VirtualKeyCode other = 0xFFFF;
}  // namespace keycode

struct KeyEvent {
    EventType type = EventType::keyDown;
    ModifierFlags modifierFlags = 0;
    VirtualKeyCode keyCode = keycode::other;
    std::optional<std::string> characters;  // UTF-8; absent for keys that type nothing

    // A key-down typing `text` (one character) with the given modifiers.
    static KeyEvent character(std::string text, ModifierFlags flags = 0) {
        return {EventType::keyDown, flags, keycode::other, std::move(text)};
    }
    // A key-down of an editing key, with the characters it types.
    static KeyEvent key(VirtualKeyCode code, ModifierFlags flags = 0,
                        std::optional<std::string> text = std::nullopt) {
        return {EventType::keyDown, flags, code, std::move(text)};
    }
};

}  // namespace kolmira
