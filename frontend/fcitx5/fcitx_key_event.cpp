#include "frontend/fcitx5/fcitx_key_event.h"

#include <fcitx-utils/key.h>
#include <fcitx-utils/keysym.h>

namespace kolmira {

namespace {

VirtualKeyCode virtualKeyCode(fcitx::KeySym sym) {
    switch (sym) {
    case FcitxKey_Return: return keycode::returnKey;
    case FcitxKey_KP_Enter: return keycode::keypadEnter;
    case FcitxKey_Tab:
    case FcitxKey_ISO_Left_Tab:
    case FcitxKey_KP_Tab: return keycode::tab;
    case FcitxKey_space:
    case FcitxKey_KP_Space: return keycode::space;
    case FcitxKey_BackSpace: return keycode::deleteKey;
    case FcitxKey_Escape: return keycode::escape;
    case FcitxKey_Left:
    case FcitxKey_KP_Left: return keycode::leftArrow;
    case FcitxKey_Right:
    case FcitxKey_KP_Right: return keycode::rightArrow;
    // Page keys turn pages like the vertical arrows, as on every Linux
    // input method.
    case FcitxKey_Down:
    case FcitxKey_KP_Down:
    case FcitxKey_Page_Down:
    case FcitxKey_KP_Page_Down: return keycode::downArrow;
    case FcitxKey_Up:
    case FcitxKey_KP_Up:
    case FcitxKey_Page_Up:
    case FcitxKey_KP_Page_Up: return keycode::upArrow;
    default: return keycode::other;
    }
}

ModifierFlags modifierFlags(fcitx::KeyStates states) {
    ModifierFlags flags = 0;
    if (states.test(fcitx::KeyState::Shift)) flags |= modifier::shift;
    if (states.test(fcitx::KeyState::Ctrl)) flags |= modifier::control;
    if (states.test(fcitx::KeyState::Super) || states.test(fcitx::KeyState::Super2) ||
        states.test(fcitx::KeyState::Meta) || states.test(fcitx::KeyState::Hyper) ||
        states.test(fcitx::KeyState::Hyper2))
        flags |= modifier::command;
    // Alt chords are application shortcuts (menu mnemonics) on Linux: they
    // end the word and reach the application, like Command chords.
    if (states.test(fcitx::KeyState::Alt)) flags |= modifier::option | modifier::command;
    if (states.test(fcitx::KeyState::CapsLock)) flags |= modifier::capsLock;
    return flags;
}

}  // namespace

std::optional<KeyEvent> translateKeyEvent(const fcitx::KeyEvent& event) {
    if (event.isRelease()) return std::nullopt;
    const fcitx::Key& key = event.key();
    if (key.isModifier()) return std::nullopt;

    KeyEvent out;
    out.type = EventType::keyDown;
    out.keyCode = virtualKeyCode(key.sym());
    // The normalised key may have lost Shift (Fcitx 5.0 turns a raw
    // Shift+Tab into Tab), so the raw key's states count as well.
    out.modifierFlags = modifierFlags(key.states()) | modifierFlags(event.rawKey().states());
    if (event.rawKey().sym() == FcitxKey_ISO_Left_Tab) out.modifierFlags |= modifier::shift;

    std::string text = fcitx::Key::keySymToUTF8(key.sym());
    if (!text.empty()) out.characters = std::move(text);
    return out;
}

}  // namespace kolmira
