// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spell/word_frequencies.h"

#include "app/spell/unicode_text.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>

namespace kolmira {

// Reads the file line by line into one table, adding up the counts of lines whose words become
// equal in NFC.
WordFrequencies readWordFrequencies(const std::string& path) {
    WordFrequencies table;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        std::uint64_t count = 0;
        const char* end = line.data() + line.size();
        const auto [at, error] = std::from_chars(line.data() + tab + 1, end, count);
        if (error != std::errc() || at != end) continue;
        auto& slot = table[toNfc(std::string_view(line).substr(0, tab))];
        // Added in 64 bits because the total can outgrow the slot: 4294967295 + 5 stays at
        // 4294967295 instead of wrapping to 4.
        const std::uint64_t sum = slot + count;
        slot = static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
    }
    return table;
}

}  // namespace kolmira
