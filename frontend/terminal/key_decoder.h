// Turns the bytes a terminal sends into key events: printable characters
// (UTF-8), Return, Tab and Shift-Tab, Space, Backspace, Escape, arrows,
// Home/End/Delete and Control chords. A lone Escape byte is only known to
// be the Escape key when no sequence follows it within a short time: the
// caller asks `escapePending` and calls `flushEscape` when the time is up.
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
    // Decodes one key at the start of `pending_`; returns bytes used, 0 when
    // more bytes are needed.
    std::size_t decodeOne(std::vector<KeyEvent>& out, bool final);

    std::string pending_;
};

}  // namespace kolmira
