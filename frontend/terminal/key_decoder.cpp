// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/key_decoder.h"

#include "app/base/utf8.h"

namespace kolmira {

namespace {

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Control 4, Meta 8).
ModifierFlags modifiersFromParameter(int parameter) {
    ModifierFlags flags = 0;
    int bits = parameter - 1;
    // Parameter 1 means no modifier, and a missing number read as 0 is treated alike. Parameter 6
    // leaves bits 5: Shift and Control.
    if (bits <= 0) return 0;
    if (bits & 1) flags |= modifier::shift;
    if (bits & 2) flags |= modifier::option;
    if (bits & 4) flags |= modifier::control;
    if (bits & 8) flags |= modifier::command;
    return flags;
}

}  // namespace

// New bytes are joined to the tail of earlier reads, so a key split between two reads is decoded
// as one.
std::vector<KeyEvent> KeyDecoder::feed(std::string_view bytes) {
    pending_ += bytes;
    std::vector<KeyEvent> out;
    drain(out, false);
    return out;
}

// `final` means that no more bytes are awaited: a cut-off UTF-8 character is then typed as it
// decodes instead of being kept.
void KeyDecoder::drain(std::vector<KeyEvent>& out, bool final) {
    std::size_t at = 0;
    while (at < pending_.size()) {
        const std::size_t used = decodeOne(std::string_view(pending_).substr(at), out, final);
        // The incomplete key stays in `pending_` from its first byte on, which is the byte
        // escapePending looks at.
        if (used == 0) break;
        at += used;
    }
    pending_.erase(0, at);  // once, so that a long burst costs no more than its length
}

std::vector<KeyEvent> KeyDecoder::flushEscape() {
    std::vector<KeyEvent> out;
    // Exactly one ESC is the Escape key. A longer tail that starts with ESC, such as ESC [ 1,
    // gives no event and is cleared below; any other tail is a cut-off UTF-8 character, which is
    // decoded now.
    if (pending_ == "\x1b") out.push_back(KeyEvent::named(Key::escape));
    else if (!pending_.empty() && pending_.front() != '\x1b') drain(out, true);
    pending_.clear();
    return out;
}

std::size_t KeyDecoder::decodeOne(std::string_view bytes, std::vector<KeyEvent>& out, bool final) {
    if (bytes[0] != '\x1b') return decodePlain(bytes, out, final);
    if (bytes.size() == 1) return 0;  // a lone Escape, or the start of a sequence
    const char second = bytes[1];
    if (second == '\x1b') {
        out.push_back(KeyEvent::named(Key::escape));
        return 2;
    }
    if (second == '[' || second == 'O') return decodeSequence(bytes, out);
    // Alt (Meta) with one key: that key, with the Option flag.
    const std::size_t before = out.size();
    const std::size_t used = decodePlain(bytes.substr(1), out, final);
    // The ESC is left unused as well, so the pair is decoded afresh when the character's other
    // bytes arrive.
    if (used == 0) return 0;
    // Starts at `before`, so that keys decoded earlier in the same burst keep their own flags.
    for (std::size_t i = before; i < out.size(); ++i) out[i].modifierFlags |= modifier::option;
    return used + 1;
}

std::size_t KeyDecoder::decodeSequence(std::string_view bytes, std::vector<KeyEvent>& out) {
    // CSI/SS3: parameters, then a final byte in 0x40..0x7E.
    const char kind = bytes[1];
    // Index 2 is the first byte after the introducer. The scan ends at a final byte, at the end of
    // the input or at the length limit.
    std::size_t i = 2;
    while (i < bytes.size() && i < maxSequenceLength && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
    // Must come before the test for more input: a run of exactly this length with no final byte
    // would otherwise be waited for.
    if (i == maxSequenceLength) return i;  // no key's sequence: dropped
    if (i >= bytes.size()) return 0;
    const char finalByte = bytes[i];
    const std::string params(bytes.substr(2, i - 2));
    // Without a second parameter the modifier stays 1, meaning none: ESC [ 3 ~ is a plain forward
    // delete, and ESC [ 3 ; 5 ~ is the same key with Control (5 - 1 = 4).
    int first = 0, second = 1;
    if (auto semi = params.find(';'); semi != std::string::npos) {
        first = std::atoi(params.substr(0, semi).c_str());
        second = std::atoi(params.substr(semi + 1).c_str());
    } else if (!params.empty()) {
        first = std::atoi(params.c_str());
    }
    const ModifierFlags flags = modifiersFromParameter(second);
    switch (finalByte) {
    case 'A': out.push_back(KeyEvent::named(Key::up, flags)); break;
    case 'B': out.push_back(KeyEvent::named(Key::down, flags)); break;
    case 'C': out.push_back(KeyEvent::named(Key::right, flags)); break;
    case 'D': out.push_back(KeyEvent::named(Key::left, flags)); break;
    case 'H': out.push_back(KeyEvent::named(Key::home, flags)); break;
    case 'F': out.push_back(KeyEvent::named(Key::end, flags)); break;
    // Shift-Tab has a final byte of its own, so the flag is set here and not read from a
    // parameter.
    case 'Z': out.push_back(KeyEvent::named(Key::tab, modifier::shift)); break;
    case 'M':
        // Only the SS3 form, ESC O M, is the keypad's Enter; ESC [ M gives no event.
        if (kind == 'O') out.push_back(KeyEvent::named(Key::keypadEnter));
        break;
    case '~':
        if (first == 1 || first == 7) out.push_back(KeyEvent::named(Key::home, flags));
        else if (first == 4 || first == 8) out.push_back(KeyEvent::named(Key::end, flags));
        else if (first == 3) out.push_back(KeyEvent::named(Key::forwardDelete, flags));
        break;  // other function keys are ignored
    default:
        break;
    }
    // An unknown sequence is used up too, without an event, so that its bytes are not typed as
    // text.
    return i + 1;
}

std::size_t KeyDecoder::decodePlain(std::string_view bytes, std::vector<KeyEvent>& out, bool final) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    if (b == '\r' || b == '\n') {
        out.push_back(KeyEvent::named(Key::returnKey));
        return 1;
    }
    if (b == '\t') {
        out.push_back(KeyEvent::named(Key::tab));
        return 1;
    }
    // Terminals differ in which of these two bytes Backspace sends. The test must precede the one
    // for control bytes, which would turn 0x08 into a Control chord.
    if (b == 0x7F || b == 0x08) {
        out.push_back(KeyEvent::named(Key::backspace));
        return 1;
    }
    if (b == ' ') {
        out.push_back(KeyEvent::named(Key::space));
        return 1;
    }
    // Return, Tab and Backspace bytes were taken above, so Control-M, which sends the same byte as
    // Return, arrives as Return.
    if (b < 0x20) {
        // Control-letter: the control character, as the key types it.
        out.push_back(KeyEvent::character(std::string(1, static_cast<char>(b)), modifier::control));
        return 1;
    }
    if (b < 0x80) {
        // The byte carries no modifiers, so Shift is inferred from a capital letter; "!" gets no
        // flag.
        const bool upper = b >= 'A' && b <= 'Z';
        out.push_back(KeyEvent::character(std::string(1, static_cast<char>(b)), upper ? modifier::shift : 0));
        return 1;
    }
    // A UTF-8 character; one split across reads waits for its other bytes,
    // and malformed bytes type U+FFFD.
    std::size_t end = 0;
    const char32_t c = nextScalar(bytes, end);
    // Waits only if decoding reached the end of the input and the bytes are a cut-off sequence, so
    // malformed bytes in mid-input do not hold up the keys after them.
    if (!final && end == bytes.size() && isTruncatedSequence(bytes)) return 0;
    std::string text;
    appendUtf8(text, c);
    out.push_back(KeyEvent::character(std::move(text)));
    return end;
}

}  // namespace kolmira
