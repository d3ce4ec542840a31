// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/fcitx5/fcitx_key_event.h"

#include <fcitx-utils/key.h>
#include <fcitx-utils/keysym.h>

namespace kolmira {

namespace {

Key namedKey(fcitx::KeySym sym) {
    switch (sym) {
    case FcitxKey_Return: return Key::returnKey;
    case FcitxKey_KP_Enter: return Key::keypadEnter;
    case FcitxKey_Tab:
    case FcitxKey_ISO_Left_Tab:
    case FcitxKey_KP_Tab: return Key::tab;
    case FcitxKey_space:
    case FcitxKey_KP_Space: return Key::space;
    case FcitxKey_BackSpace: return Key::backspace;
    case FcitxKey_Escape: return Key::escape;
    case FcitxKey_Left:
    case FcitxKey_KP_Left: return Key::left;
    case FcitxKey_Right:
    case FcitxKey_KP_Right: return Key::right;
    // Page keys turn pages like the vertical arrows, as on every Linux
    // input method.
    case FcitxKey_Down:
    case FcitxKey_KP_Down:
    case FcitxKey_Page_Down:
    case FcitxKey_KP_Page_Down: return Key::down;
    case FcitxKey_Up:
    case FcitxKey_KP_Up:
    case FcitxKey_Page_Up:
    case FcitxKey_KP_Page_Up: return Key::up;
    default: return Key::character;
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
    out.key = namedKey(key.sym());
    // The normalised key may have lost Shift (Fcitx 5.0 turns a raw
    // Shift+Tab into Tab), so the raw key's states count as well.
    out.modifierFlags = modifierFlags(key.states()) | modifierFlags(event.rawKey().states());
    if (event.rawKey().sym() == FcitxKey_ISO_Left_Tab) out.modifierFlags |= modifier::shift;

    // Only keys the input method does not name are known by their text.
    if (out.key == Key::character) {
        std::string text = fcitx::Key::keySymToUTF8(key.sym());
        if (!text.empty()) out.characters = std::move(text);
    }
    return out;
}

}  // namespace kolmira
