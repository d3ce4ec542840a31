// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/text/punctuation.h"

#include "engine/base/utf8.h"
#include "engine/text/bengali.h"

#include <algorithm>
#include <array>

namespace zorel {
namespace {

// Cuts typed text into leading punctuation, word and trailing punctuation, makes straight quotes
// typographic, and strips punctuation for searches. split walks forward and then backward over the
// UTF-8 text and returns views, so no text is copied until set_ends gives a value its own ends.
// smart_quoter relies on this: it passes both ends through quote and stores the results with
// set_ends, leaving the word alone. SPLIT_SET and CLEAN_SET are separate lists, so a change to one
// does not reach the other.
constexpr char32_t GRAVE = U'`';
constexpr char32_t COLON = U':';

// Punctuation that split cuts off a word (colon and backtick have rules of
// their own).
constexpr std::array<char32_t, 28> SPLIT_SET{
    U'-', U']', U'~', U'!',  U'@', U'#', U'%', U'&', U'*', U'(', U')', U'_', U'=', U'+',
    U'[', U'{', U'}', U'\'', U'"', U';', U'<', U'>', U'/', U'?', U'|', U'.', U',', DANDA};

// Characters removed before a dictionary search.
constexpr std::array<char32_t, 34> CLEAN_SET{
    U'|', U'(', U')', U'[', U']',  U'{', U'}', U'^', U'$',  U'*', U'+',  U'?',
    U'.', U'~', U'!', U'@', U'#',  U'%', U'&', U'-', U'_',  U'=', U'\'', U'"',
    U';', U'<', U'>', U'/', U'\\', U',', U':', U'`', DANDA, ZWNJ};

template <std::size_t N>
bool contains(const std::array<char32_t, N>& set, char32_t c) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

bool in_split_set(char32_t c) { return contains(SPLIT_SET, c); }

// Copies `text`, replacing straight quotes by the given typographic ones.
std::string quote(std::string_view text, char32_t double_quote, char32_t single_quote) {
    std::string out;
    // A typographic quote takes 3 bytes instead of 1, so this leaves room for one replacement
    // before the string may have to grow.
    out.reserve(text.size() + 3);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = utf8::decode_next(text, pos);
        if (c == U'"') {
            utf8::append(out, double_quote);
        } else if (c == U'\'') {
            utf8::append(out, single_quote);
        } else {
            // The original bytes are copied, not c encoded again, so malformed input passes
            // through unchanged.
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace

SplittedString SplittedString::split(std::string_view text, bool bengali) {
    // Leading punctuation.
    std::size_t word_start = 0;
    // Colon and backtick are not in the set, so ":ami" and "`ami" keep them in the word.
    while (word_start < text.size()) {
        std::size_t next = word_start;
        if (!in_split_set(utf8::decode_next(text, next))) break;
        word_start = next;
    }
    const std::string_view preceding = text.substr(0, word_start);
    const std::string_view rest = text.substr(word_start);
    // Text that is all punctuation, such as "...", goes whole into preceding.
    if (rest.empty()) return SplittedString(preceding, {}, {});

    // Trailing punctuation, walking back. One backtick right at the end (or
    // right after punctuation) may belong to the punctuation before it, so it
    // is held until the character before it decides.
    std::size_t cut = rest.size();
    std::size_t scan = rest.size();
    bool grave_pending = false;
    while (scan > 0) {
        const std::size_t start = utf8::last_char_start(rest.substr(0, scan));
        std::size_t pos = start;
        const char32_t c = utf8::decode_next(rest, pos);
        if (c == GRAVE && !grave_pending) {
            grave_pending = true;
        } else if ((c == COLON && (bengali || grave_pending)) || in_split_set(c)) {
            // A held backtick lies after this character, so the cut takes it in too: in Roman
            // "ami:`" the backtick is held, the colon moves cut to 3, and trailing becomes ":`".
            cut = start;
            grave_pending = false;
        } else {
            // A backtick still held here stays in the word, because cut was not moved before it.
            break;
        }
        scan = start;
    }
    return SplittedString(preceding, rest.substr(0, cut), rest.substr(cut));
}

std::string SplittedString::joined() const {
    std::string out;
    out.reserve(preceding().size() + word_.size() + trailing().size());
    out.append(preceding()).append(word_).append(trailing());
    return out;
}

// Once owns_ends_ is set, the accessors make their views from the strings on each call, so a
// copied value refers to its own text.
void SplittedString::set_ends(std::string preceding, std::string trailing) {
    preceding_owned_ = std::move(preceding);
    trailing_owned_ = std::move(trailing);
    preceding_view_ = {};
    trailing_view_ = {};
    owns_ends_ = true;
}

SplittedString smart_quoter(SplittedString splitted) {
    if (splitted.word().empty()) return splitted;
    // Both ends are converted before set_ends replaces the text that the accessors read.
    std::string preceding = quote(splitted.preceding(), 0x201C, 0x2018);
    std::string trailing = quote(splitted.trailing(), 0x201D, 0x2019);
    splitted.set_ends(std::move(preceding), std::move(trailing));
    return splitted;
}

std::string clean_string(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        if (!contains(CLEAN_SET, utf8::decode_next(text, pos))) {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace zorel
