// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/casual/word_pairs.h"

#include "engine/data/tables.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zorel {

namespace {

// The pair counts come from some 170,000 pairs of encyclopaedic text: a
// pair never seen there says little, so the estimate leans on the word's
// own frequency (kPrior pairs' worth) and the result stays in a narrow range.
constexpr double kPrior = 20;
constexpr int kLeast = 0;
constexpr int kMost = 24;

// The count a level stands for (levels are 4 × log2(count + 1)).
double count_of(std::uint8_t level) { return level == 0 ? 0 : std::exp2(level / 4.0) - 1; }

}  // namespace

const WordPairs& WordPairs::builtin() {
    static const WordPairs pairs(builtin::pair_records(), builtin::pair_offsets(),
                                 builtin::pair_total());
    return pairs;
}

int WordPairs::affinity(std::string_view previous, std::string_view word) const {
    if (total_ == 0 || previous.empty() || word.empty()) return 0;
    const double heads = count_of(counts_.level(previous));
    if (heads == 0) return 0;
    std::string key;
    key.reserve(previous.size() + word.size() + 1);
    key.append(previous).append(" ").append(word);
    const double together = count_of(counts_.level(key));
    const double anywhere = (count_of(counts_.level(word)) + 0.5) / total_;
    const double after = (together + kPrior * anywhere) / (heads + kPrior);
    const double units = 4 * std::log2(after / anywhere);
    return std::clamp(static_cast<int>(std::lround(units)), kLeast, kMost);
}

}  // namespace zorel
