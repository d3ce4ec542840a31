// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spell/letter_names.h"

#include <array>
#include <cstddef>
#include <vector>

namespace kolmira {

namespace {

// The names of A to Z as Bengali writes them, with the common second
// spellings of W and Z.
constexpr std::array<std::string_view, 29> letterNames = {
    "এ",  "বি", "সি",     "ডি",    "ই",      "এফ",  "জি",   "এইচ", "আই", "জে",
    "কে", "এল", "এম",     "এন",    "ও",      "পি",  "কিউ",  "আর",  "এস", "টি",
    "ইউ", "ভি", "ডাব্লিউ", "ডব্লিউ", "ডাবলিউ", "এক্স", "ওয়াই", "জেড", "জেট"};

bool isLetterName(std::string_view text) {
    for (const std::string_view name : letterNames)
        if (text == name) return true;
    return false;
}

// The names by their first character's last byte (all are U+0980 to
// U+09BF, whose UTF-8 starts E0 A6): most words fail at their first
// character, and the rest try only the names that start as they do.
const std::array<std::vector<std::string_view>, 64>& namesByStart() {
    static const auto table = [] {
        std::array<std::vector<std::string_view>, 64> byStart;
        for (const std::string_view name : letterNames)
            byStart[static_cast<unsigned char>(name[2]) & 0x3F].push_back(name);
        return byStart;
    }();
    return table;
}

const std::vector<std::string_view>* namesStartingAs(std::string_view text) {
    if (text.size() < 3 || text[0] != '\xe0' || text[1] != '\xa6') return nullptr;
    const auto& names = namesByStart()[static_cast<unsigned char>(text[2]) & 0x3F];
    return names.empty() ? nullptr : &names;
}

// How many letter names `text` is made of (by the split with the most), or
// -1 when it is not made of them. Trying every split is cheap for the
// lengths abbreviations have, and longer text is none.
int letterNamesIn(std::string_view text) {
    constexpr std::size_t longestAbbreviation = 96;  // bytes: about twelve names
    if (text.empty()) return 0;
    const auto* names = namesStartingAs(text);
    if (text.size() > longestAbbreviation || names == nullptr) return -1;
    int most = -1;
    for (const std::string_view name : *names) {
        if (!text.starts_with(name)) continue;
        const int rest = letterNamesIn(text.substr(name.size()));
        if (rest >= 0 && rest + 1 > most) most = rest + 1;
    }
    return most;
}

}  // namespace

bool isSpelledAbbreviation(std::string_view nfcWord) {
    if (namesStartingAs(nfcWord) == nullptr) return false;
    if (nfcWord.find('.') == std::string_view::npos) return letterNamesIn(nfcWord) >= 3;
    std::size_t parts = 0;
    for (std::size_t start = 0; start <= nfcWord.size();) {
        std::size_t dot = nfcWord.find('.', start);
        if (dot == std::string_view::npos) dot = nfcWord.size();
        if (!isLetterName(nfcWord.substr(start, dot - start))) return false;
        ++parts;
        start = dot + 1;
    }
    return parts >= 2;
}

}  // namespace kolmira
