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

WordPairs::Head WordPairs::head(std::string_view previous) const {
    Head head;
    if (total_ == 0 || previous.empty() || !WordFrequency::pack(previous, head.key_)) return head;
    head.count_ = count_of(counts_.packed_level(head.key_));
    head.key_.push_back(' ');
    return head;
}

int WordPairs::affinity(const Head& previous, std::string_view word) const {
    if (!previous.heads_any() || word.empty()) return 0;
    thread_local std::string key;
    key.assign(previous.key_);
    if (!WordFrequency::pack(word, key)) return 0;
    const double together = count_of(counts_.packed_level(key));
    // A pair the text never had comes out below 0 whatever the word's count
    // (kPrior · anywhere / (heads + kPrior) < anywhere), so it is 0.
    if (together == 0) return 0;
    key.erase(0, previous.key_.size());
    const double anywhere = (count_of(counts_.packed_level(key)) + 0.5) / total_;
    const double after = (together + kPrior * anywhere) / (previous.count_ + kPrior);
    const double units = 4 * std::log2(after / anywhere);
    return std::clamp(static_cast<int>(std::lround(units)), kLeast, kMost);
}

}  // namespace zorel
