// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/ibus/ibus_key_event.h"

#include <ibus.h>

namespace kolmira {

namespace {

Key namedKey(unsigned keyval) {
    switch (keyval) {
    case IBUS_KEY_Return: return Key::returnKey;
    case IBUS_KEY_KP_Enter: return Key::keypadEnter;
    case IBUS_KEY_Tab:
    case IBUS_KEY_ISO_Left_Tab:
    case IBUS_KEY_KP_Tab: return Key::tab;
    case IBUS_KEY_space:
    case IBUS_KEY_KP_Space: return Key::space;
    case IBUS_KEY_BackSpace: return Key::backspace;
    case IBUS_KEY_Escape: return Key::escape;
    case IBUS_KEY_Left:
    case IBUS_KEY_KP_Left: return Key::left;
    case IBUS_KEY_Right:
    case IBUS_KEY_KP_Right: return Key::right;
    // Page keys turn pages like the vertical arrows, as on every Linux
    // input method.
    case IBUS_KEY_Down:
    case IBUS_KEY_KP_Down:
    case IBUS_KEY_Page_Down:
    case IBUS_KEY_KP_Page_Down: return Key::down;
    case IBUS_KEY_Up:
    case IBUS_KEY_KP_Up:
    case IBUS_KEY_Page_Up:
    case IBUS_KEY_KP_Page_Up: return Key::up;
    default: return Key::character;
    }
}

bool isModifierKey(unsigned keyval) {
    return (keyval >= IBUS_KEY_Shift_L && keyval <= IBUS_KEY_Hyper_R) ||
           (keyval >= IBUS_KEY_ISO_Lock && keyval <= IBUS_KEY_ISO_Last_Group_Lock) ||
           keyval == IBUS_KEY_Mode_switch || keyval == IBUS_KEY_Num_Lock;
}

ModifierFlags modifierFlags(unsigned state) {
    ModifierFlags flags = 0;
    if (state & IBUS_SHIFT_MASK) flags |= modifier::shift;
    if (state & IBUS_CONTROL_MASK) flags |= modifier::control;
    if (state & (IBUS_SUPER_MASK | IBUS_HYPER_MASK | IBUS_META_MASK | IBUS_MOD4_MASK))
        flags |= modifier::command;
    // Alt chords are application shortcuts (menu mnemonics) on Linux: they
    // end the word and reach the application, like Command chords.
    if (state & IBUS_MOD1_MASK) flags |= modifier::option | modifier::command;
    if (state & IBUS_LOCK_MASK) flags |= modifier::capsLock;
    return flags;
}

}  // namespace

std::optional<KeyEvent> translateIBusKey(unsigned keyval, unsigned state) {
    if (state & IBUS_RELEASE_MASK) return std::nullopt;
    if (isModifierKey(keyval)) return std::nullopt;

    KeyEvent out;
    out.type = EventType::keyDown;
    out.key = namedKey(keyval);
    out.modifierFlags = modifierFlags(state);
    if (keyval == IBUS_KEY_ISO_Left_Tab) out.modifierFlags |= modifier::shift;

    gunichar c = ibus_keyval_to_unicode(keyval);
    // Only keys the input method does not name are known by their text;
    // control characters (Delete, ...) type nothing of their own.
    if (out.key == Key::character && c != 0 && g_unichar_validate(c) && !g_unichar_iscntrl(c)) {
        char utf8[8] = {};
        int length = g_unichar_to_utf8(c, utf8);
        out.characters = std::string(utf8, static_cast<std::size_t>(length));
    }
    return out;
}

}  // namespace kolmira
