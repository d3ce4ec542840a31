#include "frontend/terminal/cell_text.h"

#include <clocale>
#include <cstdlib>
#include <cwchar>

namespace kolmira {

namespace {

// wcwidth follows LC_CTYPE; the widths only make sense in a UTF-8 one.
void ensureUtf8Ctype() {
    static const bool done = [] {
        if (MB_CUR_MAX == 1) std::setlocale(LC_CTYPE, "C.UTF-8");
        return true;
    }();
    (void)done;
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto b0 = static_cast<unsigned char>(text[i]);
        std::size_t length = b0 < 0x80 ? 1 : b0 >> 5 == 0x6 ? 2 : b0 >> 4 == 0xE ? 3 : b0 >> 3 == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? b0 : length == 2 ? b0 & 0x1F : length == 3 ? b0 & 0x0F : b0 & 0x07;
        bool ok = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; ok && k < length; ++k) {
            auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (b & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int cellWidth(char32_t c) {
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
