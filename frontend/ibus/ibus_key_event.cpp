#include "frontend/ibus/ibus_key_event.h"

#include <ibus.h>

namespace kolmira {

namespace {

VirtualKeyCode virtualKeyCode(unsigned keyval) {
    switch (keyval) {
    case IBUS_KEY_Return: return keycode::returnKey;
    case IBUS_KEY_KP_Enter: return keycode::keypadEnter;
    case IBUS_KEY_Tab:
    case IBUS_KEY_ISO_Left_Tab:
    case IBUS_KEY_KP_Tab: return keycode::tab;
    case IBUS_KEY_space:
    case IBUS_KEY_KP_Space: return keycode::space;
    case IBUS_KEY_BackSpace: return keycode::deleteKey;
    case IBUS_KEY_Escape: return keycode::escape;
    case IBUS_KEY_Left:
    case IBUS_KEY_KP_Left: return keycode::leftArrow;
    case IBUS_KEY_Right:
    case IBUS_KEY_KP_Right: return keycode::rightArrow;
    // Page keys turn pages like the vertical arrows, as on every Linux
    // input method.
    case IBUS_KEY_Down:
    case IBUS_KEY_KP_Down:
    case IBUS_KEY_Page_Down:
    case IBUS_KEY_KP_Page_Down: return keycode::downArrow;
    case IBUS_KEY_Up:
    case IBUS_KEY_KP_Up:
    case IBUS_KEY_Page_Up:
    case IBUS_KEY_KP_Page_Up: return keycode::upArrow;
    default: return keycode::other;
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
    out.keyCode = virtualKeyCode(keyval);
    out.modifierFlags = modifierFlags(state);
    if (keyval == IBUS_KEY_ISO_Left_Tab) out.modifierFlags |= modifier::shift;

    gunichar c = ibus_keyval_to_unicode(keyval);
    // Control characters (Return, Tab, Escape, ...) type nothing of their own.
    if (c != 0 && g_unichar_validate(c) && !g_unichar_iscntrl(c)) {
        char utf8[8] = {};
        int length = g_unichar_to_utf8(c, utf8);
        out.characters = std::string(utf8, static_cast<std::size_t>(length));
    }
    return out;
}

}  // namespace kolmira
