// SPDX-License-Identifier: GPL-3.0-or-later
// Reads Bengali out of a Roman word with the spelling model: the most
// probable spellings of what was typed, and how well the typed letters fit
// a given word. The search keeps a bounded beam of readings at every Roman
// position; a word typed key by key reuses the beams of its beginning, so a
// key costs the beams of one new position.
#pragma once

#include "engine/base/string_map.h"
#include "engine/model/spelling_model.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorel {

struct SpellingGuess {
    std::string text;
    float joint = 0;    // log P(roman, text) by the joint model
    float letters = 0;  // log P(text) by the letter model
    float score = 0;    // what the guesses are ordered by
};

class SpellingDecoder {
public:
    explicit SpellingDecoder(std::shared_ptr<const SpellingModel> model);

    // The likeliest well-formed spellings of `roman` (lower-case ASCII
    // letters), best first, at most kGuesses of them.
    const std::vector<SpellingGuess>& guesses(std::string_view roman);
    // The same for the first `length` letters of the word last given to
    // guesses(), from the beams already made.
    std::vector<SpellingGuess> guesses_of_beginning(std::size_t length) const;
    // log P(roman, bengali) by the joint model over the likeliest alignment,
    // or nothing when no alignment the model knows fits.
    std::optional<float> fit(std::string_view roman, std::string_view bengali);

    const SpellingModel& model() const { return *model_; }

    static constexpr std::size_t kGuesses = 8;
    // How much the letter model weighs beside the joint model.
    static constexpr float kLetterWeight = 0.5f;

private:
    struct Reading {
        // Spelled out only when guessing: a reading fitted to a word is
        // always the first `length` bytes of that word.
        std::string text;
        std::uint32_t length = 0;
        std::array<std::uint32_t, 3> history{};  // latest unit last; 0 for none
        float score = 0;
        bool silent_last = false;  // the last unit had no Roman letters
    };
    using Beam = std::vector<Reading>;
    // A reading followed by one more unit (or by none: unit 0), weighed
    // before it is spelled out.
    struct Step {
        const Reading* from;
        std::string_view bengali;
        std::uint32_t unit;
        float score;
        bool silent;

        std::uint32_t length() const {
            return from->length + static_cast<std::uint32_t>(bengali.size());
        }
        std::array<std::uint32_t, 3> history() const;
        // Whether the two would make the same reading; `spelled`: readings
        // carry their text (guessing), not only a length (fitting).
        bool same_as(const Step& other, bool spelled) const;
    };

    // Readings of `roman` up to `end` from the beams before it; `target`
    // (when not empty) keeps only readings that begin it.
    Beam extend(std::string_view roman, std::size_t end, const std::vector<Beam>& beams,
                std::string_view target, std::size_t width) const;
    // The beam and each reading followed by a unit written with no Roman
    // letter, the best `width` of them.
    Beam with_silent_units(const Beam& beam, std::string_view target, std::size_t width) const;
    // The best `width` distinct readings of `steps_`, spelled out.
    Beam keep_best(std::size_t width, bool spelled) const;
    std::vector<SpellingGuess> finish(const Beam& beam) const;
    // The model's probability of `unit` after `history`, remembered.
    float joint_log_prob(const std::array<std::uint32_t, 3>& history, std::uint32_t unit) const;

    std::shared_ptr<const SpellingModel> model_;
    std::string roman_;
    std::vector<Beam> beams_;  // beams_[i]: readings of the first i letters
    std::vector<SpellingGuess> guesses_;
    // A word's fit to the Roman letters last asked for, with the beams of
    // every beginning of them.
    struct Fit {
        std::string roman;
        std::vector<Beam> beams;
        std::optional<float> best;
    };
    std::unordered_map<std::string, Fit, StringHash, std::equal_to<>> fits_;
    // Every word fitted extends much the same readings, so the same few
    // thousand probabilities are asked for again and again; the model's
    // tables are far larger than the processor's caches. Direct-mapped;
    // key 0 (no history, no unit) is never asked for and marks a free slot.
    struct Remembered {
        std::uint64_t key = 0;
        float log_prob = 0;
    };
    static constexpr std::size_t kRemembered = 4096;
    mutable std::vector<Remembered> remembered_;
    // Scratch space of the search, kept between keys.
    mutable std::vector<Step> steps_;
    mutable std::vector<const Step*> kept_;
};

}  // namespace zorel
