// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/model/spelling_fit.h"

#include <algorithm>
#include <cmath>

namespace zorel {

namespace {

// The ranking counts in quarter doublings (a word's frequency level is
// 4 log2 of its count); a fit in nats times this is in the same units.
constexpr float kQuarterDoublingsPerNat = 4.0f / 0.6931472f;
// How much the fit weighs against word frequency. Tuned on the
// development sets in bench/quality/.
constexpr float kFitWeight = 1.0f;
// Words the model cannot align with the typed letters at all.
constexpr int kNoFit = 90;

}  // namespace

std::optional<int> SpellingFit::cost(std::string_view word) {
    // A spelling the search already found needs no search of its own.
    std::optional<float> joint;
    for (const SpellingGuess& guess : guesses_)
        if (guess.text == word) joint = guess.joint;
    if (!joint) joint = decoder_.fit(roman_, word);
    if (!joint) return kNoFit;
    const float nats = std::max(0.0f, best_ - *joint);
    return std::min(kNoFit,
                    static_cast<int>(std::lround(kFitWeight * kQuarterDoublingsPerNat * nats)));
}

}  // namespace zorel
