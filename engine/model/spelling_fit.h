// SPDX-License-Identifier: GPL-3.0-or-later
// The casual ranking's fit from the spelling model: how much less likely a
// word makes the typed letters than the likeliest reading of them does.
#pragma once

#include "engine/casual/casual_ranking.h"
#include "engine/model/spelling_decoder.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace zorel {

class SpellingFit final : public FitEstimate {
public:
    // `guesses` are the decoder's guesses for `roman`, likeliest first.
    SpellingFit(SpellingDecoder& decoder, std::string roman, std::vector<SpellingGuess> guesses)
        : decoder_(decoder), roman_(std::move(roman)), guesses_(std::move(guesses)) {
        for (const SpellingGuess& guess : guesses_) best_ = std::max(best_, guess.joint);
        if (guesses_.empty()) best_ = 0;
    }

    std::optional<int> cost(std::string_view word) override;

private:
    SpellingDecoder& decoder_;
    std::string roman_;
    std::vector<SpellingGuess> guesses_;
    // log P(roman, w) of the likeliest spelling w found.
    float best_ = -std::numeric_limits<float>::infinity();
};

}  // namespace zorel
