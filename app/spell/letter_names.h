// SPDX-License-Identifier: GPL-3.0-or-later
// Abbreviations of English names, which Bengali spells by their letters'
// names: with dots (ইউ.আর.এল, জি.টি.কে) or run together (এক্সএমএল).
#pragma once

#include <string_view>

namespace kolmira {

// True when the NFC word is two or more English letter names, each
// followed by a dot but the last, or three or more written together
// (two together are too often a word: আরও is আর and ও).
bool isSpelledAbbreviation(std::string_view nfcWord);

}  // namespace kolmira
