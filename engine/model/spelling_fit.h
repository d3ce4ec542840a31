// SPDX-License-Identifier: GPL-3.0-or-later
// The casual ranking's fit from the spelling model: how much less likely a
// word makes the typed letters than the likeliest reading of them does.
#pragma once

#include "engine/casual/casual_ranking.h"
#include "engine/model/spelling_decoder.h"

#include <string>

namespace zorel {

class SpellingFit final : public FitEstimate {
public:
    // `best` is log P(roman, w) of the likeliest spelling w found.
    SpellingFit(SpellingDecoder& decoder, std::string roman, float best)
        : decoder_(decoder), roman_(std::move(roman)), best_(best) {}

    std::optional<int> cost(std::string_view word) override;

private:
    SpellingDecoder& decoder_;
    std::string roman_;
    float best_;
};

}  // namespace zorel
