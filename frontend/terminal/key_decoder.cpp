#include "frontend/terminal/key_decoder.h"

#include "frontend/terminal/cell_text.h"
#include "frontend/terminal/terminal_editor.h"

namespace kolmira {

namespace {

KeyEvent functionKeyEvent(VirtualKeyCode code, char32_t character, ModifierFlags flags) {
    return KeyEvent::key(code, flags, encodeUtf8(std::u32string(1, character)));
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Control 4, Meta 8).
ModifierFlags modifiersFromParameter(int parameter) {
    ModifierFlags flags = 0;
    int bits = parameter - 1;
    if (bits <= 0) return 0;
    if (bits & 1) flags |= modifier::shift;
    if (bits & 2) flags |= modifier::option;
    if (bits & 4) flags |= modifier::control;
    if (bits & 8) flags |= modifier::command;
    return flags;
}

}  // namespace

std::vector<KeyEvent> KeyDecoder::feed(std::string_view bytes) {
    pending_ += bytes;
    std::vector<KeyEvent> out;
    while (!pending_.empty()) {
        std::size_t used = decodeOne(out, false);
        if (used == 0) break;
        pending_.erase(0, used);
    }
    return out;
}

std::vector<KeyEvent> KeyDecoder::flushEscape() {
    std::vector<KeyEvent> out;
    if (pending_ == "\x1b") out.push_back(KeyEvent::key(keycode::escape, 0, "\x1b"));
    else if (!pending_.empty() && pending_.front() != '\x1b') {
        while (!pending_.empty()) {
            std::size_t used = decodeOne(out, true);
            if (used == 0) break;
            pending_.erase(0, used);
        }
    }
    pending_.clear();
    return out;
}

std::size_t KeyDecoder::decodeOne(std::vector<KeyEvent>& out, bool final) {
    const auto b = static_cast<unsigned char>(pending_[0]);
    if (b == 0x1b) {
        if (pending_.size() == 1) return 0;  // a lone Escape, or the start of a sequence
        const char second = pending_[1];
        if (second == '[' || second == 'O') {
            // CSI/SS3: parameters, then a final byte in 0x40..0x7E.
            std::size_t i = 2;
            while (i < pending_.size() && !(pending_[i] >= 0x40 && pending_[i] <= 0x7E)) ++i;
            if (i >= pending_.size()) return 0;
            const char finalByte = pending_[i];
            const std::string params = pending_.substr(2, i - 2);
            int first = 0, second_ = 1;
            if (auto semi = params.find(';'); semi != std::string::npos) {
                first = std::atoi(params.substr(0, semi).c_str());
                second_ = std::atoi(params.substr(semi + 1).c_str());
            } else if (!params.empty()) {
                first = std::atoi(params.c_str());
            }
            const ModifierFlags flags = modifiersFromParameter(second_);
            switch (finalByte) {
            case 'A': out.push_back(functionKeyEvent(keycode::upArrow, functionKey::up, flags)); break;
            case 'B': out.push_back(functionKeyEvent(keycode::downArrow, functionKey::down, flags)); break;
            case 'C': out.push_back(functionKeyEvent(keycode::rightArrow, functionKey::right, flags)); break;
            case 'D': out.push_back(functionKeyEvent(keycode::leftArrow, functionKey::left, flags)); break;
            case 'H': out.push_back(functionKeyEvent(keycode::other, functionKey::home, flags)); break;
            case 'F': out.push_back(functionKeyEvent(keycode::other, functionKey::end, flags)); break;
            case 'Z': out.push_back(KeyEvent::key(keycode::tab, modifier::shift, "\x19")); break;
            case 'M':
                if (second == 'O') out.push_back(KeyEvent::key(keycode::keypadEnter, 0, "\x03"));
                break;
            case '~':
                if (first == 1 || first == 7) out.push_back(functionKeyEvent(keycode::other, functionKey::home, flags));
                else if (first == 4 || first == 8) out.push_back(functionKeyEvent(keycode::other, functionKey::end, flags));
                else if (first == 3) out.push_back(functionKeyEvent(keycode::other, functionKey::forwardDelete, flags));
                break;  // other function keys are ignored
            default:
                break;
            }
            return i + 1;
        }
        // Alt (Meta) with a key: the key, with the Option flag.
        std::vector<KeyEvent> inner;
        std::string rest = pending_.substr(1);
        std::swap(rest, pending_);
        std::size_t used = decodeOne(inner, final);
        std::swap(rest, pending_);
        if (used == 0) return 0;
        for (auto& e : inner) {
            e.modifierFlags |= modifier::option;
            out.push_back(std::move(e));
        }
        return used + 1;
    }
    if (b == '\r' || b == '\n') {
        out.push_back(KeyEvent::key(keycode::returnKey, 0, "\r"));
        return 1;
    }
    if (b == '\t') {
        out.push_back(KeyEvent::key(keycode::tab, 0, "\t"));
        return 1;
    }
    if (b == 0x7F || b == 0x08) {
        out.push_back(KeyEvent::key(keycode::deleteKey, 0, "\x7f"));
        return 1;
    }
    if (b == ' ') {
        out.push_back(KeyEvent::key(keycode::space, 0, " "));
        return 1;
    }
    if (b < 0x20) {
        // Control-letter: the control character, as the key types it.
        out.push_back(KeyEvent::character(std::string(1, static_cast<char>(b)), modifier::control));
        return 1;
    }
    if (b < 0x80) {
        const bool upper = b >= 'A' && b <= 'Z';
        out.push_back(KeyEvent::character(std::string(1, static_cast<char>(b)), upper ? modifier::shift : 0));
        return 1;
    }
    // A UTF-8 character.
    std::size_t length = b >> 5 == 0x6 ? 2 : b >> 4 == 0xE ? 3 : b >> 3 == 0x1E ? 4 : 1;
    if (pending_.size() < length) {
        if (!final) return 0;
        length = pending_.size();
    }
    out.push_back(KeyEvent::character(pending_.substr(0, length)));
    return length;
}

}  // namespace kolmira
