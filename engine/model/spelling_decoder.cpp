// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/model/spelling_decoder.h"

#include "engine/model/well_formed.h"

#include <algorithm>
#include <span>

namespace zorel {

namespace {

// Bounds of the search: readings kept per Roman position, units tried per
// piece of Roman text, units written with no Roman letter tried after each
// position. Measured on the development lexicon: wider beams gain little.
constexpr std::size_t kBeamWidth = 8;
constexpr std::size_t kFitBeamWidth = 2;
constexpr std::size_t kUnitsPerPiece = 8;
constexpr std::size_t kSilentUnits = 2;
constexpr std::size_t kLongestPiece = 3;
// Words whose fits (and the beams behind them) are remembered.
constexpr std::size_t kMaxFits = 256;

std::span<const std::uint32_t> history_of(const std::array<std::uint32_t, 3>& history) {
    std::size_t from = 0;
    while (from < history.size() && history[from] == 0) ++from;
    return std::span<const std::uint32_t>(history).subspan(from);
}

std::array<std::uint32_t, 3> shifted(const std::array<std::uint32_t, 3>& history,
                                     std::uint32_t unit) {
    return {history[1], history[2], unit};
}

// Whether `piece` continues a word being fitted at `rest`; the first byte
// settles most of the many tries, without a call to compare the rest.
bool continues(std::string_view rest, std::string_view piece) {
    if (piece.size() > rest.size()) return false;
    if (piece.empty()) return true;
    return rest[0] == piece[0] && rest.starts_with(piece);
}

}  // namespace

SpellingDecoder::SpellingDecoder(std::shared_ptr<const SpellingModel> model)
    : model_(std::move(model)) {}

void SpellingDecoder::prune(Beam& beam, std::size_t width) {
    std::sort(beam.begin(), beam.end(),
              [](const Reading& a, const Reading& b) { return a.score > b.score; });
    Beam kept;
    kept.reserve(width);
    for (Reading& r : beam) {
        if (kept.size() == width) break;
        const bool same = std::any_of(kept.begin(), kept.end(), [&](const Reading& k) {
            return k.history == r.history && k.text == r.text;
        });
        if (!same) kept.push_back(std::move(r));
    }
    beam = std::move(kept);
}

void SpellingDecoder::add_silent_units(Beam& beam, std::string_view target) const {
    const auto silent = model_->units_for({});
    const std::size_t count = beam.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (beam[i].silent_last) continue;
        const std::string_view rest = target.substr(std::min(target.size(), beam[i].text.size()));
        std::size_t tried = 0;
        for (const auto& unit : silent) {
            if (target.empty() && tried++ == kSilentUnits) break;
            const std::string_view bengali = model_->bengali_of(unit);
            if (!target.empty() && !continues(rest, bengali)) continue;
            Reading next{
                beam[i].text + std::string(bengali), shifted(beam[i].history, unit.id),
                beam[i].score + model_->joint_log_prob(history_of(beam[i].history), unit.id), true};
            beam.push_back(std::move(next));
        }
    }
}

SpellingDecoder::Beam SpellingDecoder::extend(std::string_view roman, std::size_t end,
                                              const std::vector<Beam>& beams,
                                              std::string_view target, std::size_t width) const {
    Beam out;
    for (std::size_t k = 1; k <= kLongestPiece && k <= end; ++k) {
        const auto units = model_->units_for(roman.substr(end - k, k));
        const std::size_t limit =
            target.empty() ? std::min(units.size(), kUnitsPerPiece) : units.size();
        for (const Reading& reading : beams[end - k]) {
            const auto history = history_of(reading.history);
            const std::string_view rest =
                target.empty() ? std::string_view()
                               : target.substr(std::min(target.size(), reading.text.size()));
            for (std::size_t u = 0; u < limit; ++u) {
                const std::string_view bengali = model_->bengali_of(units[u]);
                if (!target.empty() && !continues(rest, bengali)) continue;
                out.push_back(
                    {reading.text + std::string(bengali), shifted(reading.history, units[u].id),
                     reading.score + model_->joint_log_prob(history, units[u].id), false});
            }
        }
    }
    prune(out, width);
    add_silent_units(out, target);
    prune(out, width);
    return out;
}

std::vector<SpellingGuess> SpellingDecoder::finish(const Beam& beam) const {
    std::vector<SpellingGuess> guesses;
    for (const Reading& reading : beam) {
        if (!is_well_formed_bengali(reading.text)) continue;
        const float joint = reading.score + model_->joint_log_prob(history_of(reading.history),
                                                                   spelling_format::kBoundaryUnit);
        auto same = std::find_if(guesses.begin(), guesses.end(),
                                 [&](const SpellingGuess& g) { return g.text == reading.text; });
        if (same != guesses.end()) {
            // Two alignments of one spelling: the better one speaks for it.
            if (joint > same->joint) {
                same->score += joint - same->joint;
                same->joint = joint;
            }
            continue;
        }
        const float letters = model_->word_log_prob(reading.text);
        guesses.push_back({reading.text, joint, letters, joint + kLetterWeight * letters});
    }
    std::sort(guesses.begin(), guesses.end(),
              [](const SpellingGuess& a, const SpellingGuess& b) { return a.score > b.score; });
    if (guesses.size() > kGuesses) guesses.resize(kGuesses);
    return guesses;
}

const std::vector<SpellingGuess>& SpellingDecoder::guesses(std::string_view roman) {
    std::size_t common = 0;
    while (common < roman.size() && common < roman_.size() && roman[common] == roman_[common])
        ++common;
    if (beams_.empty()) {
        Beam start{Reading{{}, {0, 0, spelling_format::kBoundaryUnit}, 0, false}};
        add_silent_units(start, {});
        prune(start, kBeamWidth);
        beams_.push_back(std::move(start));
    }
    if (common == roman.size() && common == roman_.size() && !guesses_.empty()) return guesses_;
    beams_.resize(std::min(beams_.size(), common + 1));
    roman_.assign(roman);
    for (std::size_t end = beams_.size(); end <= roman.size(); ++end)
        beams_.push_back(extend(roman, end, beams_, {}, kBeamWidth));
    guesses_ = finish(beams_.back());
    return guesses_;
}

std::vector<SpellingGuess> SpellingDecoder::guesses_of_beginning(std::size_t length) const {
    if (length >= beams_.size()) return {};
    return finish(beams_[length]);
}

std::optional<float> SpellingDecoder::fit(std::string_view roman, std::string_view bengali) {
    if (bengali.empty() || roman.empty()) return std::nullopt;
    auto found = fits_.find(bengali);
    if (found == fits_.end()) {
        if (fits_.size() >= kMaxFits) {
            // Words fitted for an earlier Roman word will not come back.
            std::erase_if(
                fits_, [&](const auto& entry) { return !roman.starts_with(entry.second.roman); });
            if (fits_.size() >= kMaxFits) fits_.clear();
        }
        found = fits_.emplace(std::string(bengali), Fit{}).first;
    }
    Fit& f = found->second;
    if (f.beams.empty()) {
        Beam start{Reading{{}, {0, 0, spelling_format::kBoundaryUnit}, 0, false}};
        add_silent_units(start, bengali);
        f.beams.push_back(std::move(start));
    } else if (f.roman == roman) {
        return f.best;
    }
    // The beams of the Roman letters this word was fitted to before are
    // kept as far as they agree: typing on costs one position per key.
    std::size_t common = 0;
    while (common < roman.size() && common < f.roman.size() && roman[common] == f.roman[common])
        ++common;
    f.beams.resize(std::min(f.beams.size(), common + 1));
    f.roman.assign(roman);
    for (std::size_t end = f.beams.size(); end <= roman.size(); ++end)
        f.beams.push_back(extend(roman, end, f.beams, bengali, kFitBeamWidth));
    f.best.reset();
    for (const Reading& reading : f.beams.back()) {
        if (reading.text != bengali) continue;
        const float joint = reading.score + model_->joint_log_prob(history_of(reading.history),
                                                                   spelling_format::kBoundaryUnit);
        if (!f.best || joint > *f.best) f.best = joint;
    }
    return f.best;
}

}  // namespace zorel
