// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the bytes a terminal sends into key events: printable characters
// (UTF-8), Return, Tab and Shift-Tab, Space, Backspace, Escape, arrows,
// Home/End/Delete and Control chords. A lone Escape byte is only known to
// be the Escape key when no sequence follows it within a short time: the
// caller asks `escapePending` and calls `flushEscape` when the time is up.
// ESC before a key is Alt with that one key; ESC ESC is the Escape key.
// Decoding is linear in the bytes fed, whatever they are.
#pragma once

#include "frontend/input/key_event.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace kolmira {

class KeyDecoder {
public:
    static constexpr std::chrono::milliseconds escapeTimeout{50};

    // Decodes what it can; an incomplete sequence waits for more bytes.
    std::vector<KeyEvent> feed(std::string_view bytes);
    // True when the bytes end inside an Escape sequence (maybe a lone Escape).
    bool escapePending() const { return !pending_.empty() && pending_.front() == '\x1b'; }
    // The wait is over: a lone Escape becomes the key, an unfinished
    // sequence is dropped.
    std::vector<KeyEvent> flushEscape();

private:
    // A control sequence longer than this is not one a terminal sends for a
    // key; it is dropped rather than waited for.
    static constexpr std::size_t maxSequenceLength = 32;

    // Decodes one key at the start of `bytes`; returns bytes used, 0 when
    // more bytes are needed.
    static std::size_t decodeOne(std::string_view bytes, std::vector<KeyEvent>& out, bool final);
    // Likewise for a key that does not start with ESC.
    static std::size_t decodePlain(std::string_view bytes, std::vector<KeyEvent>& out, bool final);
    static std::size_t decodeSequence(std::string_view bytes, std::vector<KeyEvent>& out);
    // Decodes as much of `pending_` as it can and drops what it used.
    void drain(std::vector<KeyEvent>& out, bool final);

    std::string pending_;
};

}  // namespace kolmira
