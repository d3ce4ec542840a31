// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/cell_text.h"

#include "app/base/utf8.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <memory>

namespace kolmira {

namespace {

// wcwidth follows LC_CTYPE; the widths only make sense in a UTF-8 one.
void ensureUtf8Ctype() {
    // The static initializer runs once. MB_CUR_MAX is 1 in a single-byte locale such as "C", so a
    // multibyte locale already set is left alone.
    static const bool done = [] {
        if (MB_CUR_MAX == 1) std::setlocale(LC_CTYPE, "C.UTF-8");
        return true;
    }();
    (void)done;
}

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

}  // namespace

char32_t shownCharacter(char32_t c) {
    if (c < 0x20) return 0x2400 + c;
    if (c == 0x7F) return 0x2421;
    if (isControl(c)) return 0xFFFD;
    return c;
}

int cellWidth(char32_t c) {
    if (isControl(c)) return 1;
    ensureUtf8Ctype();
    int w = ::wcwidth(static_cast<wchar_t>(c));
    return w < 0 ? 0 : w;
}

int textCells(std::string_view utf8) {
    int cells = 0;
    for (char32_t c : decodeUtf8(utf8)) cells += cellWidth(c);
    return cells;
}

}  // namespace kolmira

namespace kolmira {

std::vector<bool> clusterStarts(std::u32string_view text) {
    std::vector<bool> starts(text.size(), true);
    UErrorCode status = U_ZERO_ERROR;
    // Kept per thread and reused, because the iterator holds the text it is working on. If it
    // could not be made, every code point counts as its own cluster.
    thread_local std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (!clusters || text.empty()) return starts;
    const icu::UnicodeString utf16 = icu::UnicodeString::fromUTF32(
        reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
    clusters->setText(utf16);
    std::fill(starts.begin(), starts.end(), false);
    // Code point index of each boundary, walking UTF-16 units alongside.
    std::size_t index = 0;
    // Boundaries are in UTF-16 units, flags are per code point. For U+1F600 followed by "a" the
    // boundaries 0, 2 and 3 set flags 0 and 1; the last one is the end of the text and sets none.
    int32_t unit = 0;
    for (int32_t boundary = clusters->first();
         boundary != icu::BreakIterator::DONE && index < text.size(); boundary = clusters->next()) {
        while (unit < boundary && index < text.size()) unit += text[index++] > 0xFFFF ? 2 : 1;
        if (index < text.size()) starts[index] = true;
    }
    return starts;
}

}  // namespace kolmira
