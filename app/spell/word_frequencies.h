// SPDX-License-Identifier: GPL-3.0-or-later
// How often words are used: a "word<TAB>count" table, one pair a line (the
// built-in frequency table's shape). Keys are read into NFC.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace kolmira {

using WordFrequencies = std::unordered_map<std::string, std::uint32_t>;

// An empty table when the file is missing; malformed lines are skipped.
WordFrequencies readWordFrequencies(const std::string& path);

}  // namespace kolmira
