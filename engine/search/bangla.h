// SPDX-License-Identifier: GPL-3.0-or-later
// Word completion for Bengali text typed with a fixed layout.
#pragma once

#include "engine/search/fst.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorel::bangla {

// Words of the built-in list that continue `prefix`: by exactly one alphabet
// character for a prefix of 1 to 3 characters, by 1 to 5 for a longer one.
// The prefix itself is never part of the result; no duplicates, no order.
std::vector<std::string> suggest(std::string_view prefix);

// The same over a word list and alphabet of one's own.
std::vector<std::string> suggest(std::string_view prefix, const Automaton& words,
                                 const std::vector<char32_t>& alphabet);

}  // namespace zorel::bangla
