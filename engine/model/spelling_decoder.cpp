// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/model/spelling_decoder.h"

#include "engine/model/well_formed.h"

#include <algorithm>
#include <limits>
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

// Zeros at the front mean no unit yet, so {0, 0, 5} becomes the one-unit history {5}. Without this
// the model would take the padding for real symbols. The span points into `history` and must not
// outlive it.
std::span<const std::uint32_t> history_of(const std::array<std::uint32_t, 3>& history) {
    std::size_t from = 0;
    while (from < history.size() && history[from] == 0) ++from;
    return std::span<const std::uint32_t>(history).subspan(from);
}

// The oldest unit falls out and the new one goes last: {0, 4, 5} followed by 7 gives {4, 5, 7}.
// The caller's array is left as it was.
std::array<std::uint32_t, 3> shifted(const std::array<std::uint32_t, 3>& history,
                                     std::uint32_t unit) {
    return {history[1], history[2], unit};
}

// Whether `piece` continues a word being fitted at `rest`. Tried for many
// units per reading: Bengali letters share their first byte, so the third
// settles most tries, and the loop stays inline.
bool continues(std::string_view rest, std::string_view piece) {
    if (piece.size() > rest.size()) return false;
    // The size test above has to come first: it is what guarantees that rest[2] exists.
    if (piece.size() >= 3 && rest[2] != piece[2]) return false;
    for (std::size_t i = 0; i < piece.size(); ++i)
        if (rest[i] != piece[i]) return false;
    return true;
}

}  // namespace

SpellingDecoder::SpellingDecoder(std::shared_ptr<const SpellingModel> model)
    : model_(std::move(model)), remembered_(kRemembered) {}

// Looks the probability up in a small table that the model only fills on a miss. The table is
// written even from const methods, as are `steps_` and `kept_`, so two threads must not use one
// decoder at the same time.
float SpellingDecoder::joint_log_prob(const std::array<std::uint32_t, 3>& history,
                                      std::uint32_t unit) const {
    // Unit ids fit the model's 16-bit n-gram symbols.
    const std::uint64_t key = (std::uint64_t{history[0]} << 48) |
                              (std::uint64_t{history[1]} << 32) |
                              (std::uint64_t{history[2]} << 16) | unit;
    // Masking with kRemembered - 1 picks a slot only while kRemembered is a power of two: 4096
    // keeps the low 12 bits of the hash.
    Remembered& slot = remembered_[spelling_format::slot_hash(key) & (kRemembered - 1)];
    // Two keys may share a slot; the later one replaces the earlier. Comparing the full key keeps
    // one from being answered with the other's value, so a collision costs time, not correctness.
    if (slot.key != key) {
        slot.key = key;
        slot.log_prob = model_->joint_log_prob(history_of(history), unit);
    }
    return slot.log_prob;
}

std::array<std::uint32_t, 3> SpellingDecoder::Step::history() const {
    return unit == 0 ? from->history : shifted(from->history, unit);
}

// Histories must agree as well as lengths and texts. Two readings with the same letters but
// different latest units get different probabilities for what follows, so both have to stay in the
// beam.
bool SpellingDecoder::Step::same_as(const Step& other, bool spelled) const {
    if (length() != other.length() || history() != other.history()) return false;
    // A fitted reading is the beginning of its word: same length, same text.
    if (!spelled) return true;
    // With a common parent the beginnings are equal already, so only the added letters can differ.
    if (from == other.from) return bengali == other.bengali;
    // Reads byte i of the parent's text and the added letters as if they were joined, so that no
    // string is built for steps that may be dropped.
    const auto at = [](const Step& s, std::size_t i) {
        return i < s.from->text.size() ? s.from->text[i] : s.bengali[i - s.from->text.size()];
    };
    for (std::size_t i = 0; i < length(); ++i)
        if (at(*this, i) != at(other, i)) return false;
    return true;
}

// Works from `steps_`, whose entries point into the previous beam, while `kept_` points into
// `steps_`. Neither that beam nor `steps_` may change until the new beam is built. Sorting before
// looking for duplicates makes the best-scored of equal readings the one that survives.
SpellingDecoder::Beam SpellingDecoder::keep_best(std::size_t width, bool spelled) const {
    std::sort(steps_.begin(), steps_.end(),
              [](const Step& a, const Step& b) { return a.score > b.score; });
    kept_.clear();
    for (const Step& step : steps_) {
        if (kept_.size() == width) break;
        const bool same = std::any_of(kept_.begin(), kept_.end(),
                                      [&](const Step* k) { return k->same_as(step, spelled); });
        if (!same) kept_.push_back(&step);
    }
    Beam beam;
    beam.reserve(kept_.size());
    for (const Step* step : kept_) {
        // Unit 0 adds nothing, so the parent is copied whole, with its text, history and silent
        // mark.
        if (step->unit == 0) {
            beam.push_back(*step->from);
            continue;
        }
        Reading& next = beam.emplace_back();
        if (spelled) {
            next.text.reserve(step->length());
            next.text.append(step->from->text).append(step->bengali);
        }
        next.length = step->length();
        next.history = step->history();
        next.score = step->score;
        next.silent_last = step->silent;
    }
    return beam;
}

// Each reading enters once unchanged and once per silent unit, and all of them compete for the
// same `width` places. The silent units are added in one pass, so a reading gains at most one of
// them here. `beam` must not live in the scratch vectors, which are cleared first.
SpellingDecoder::Beam SpellingDecoder::with_silent_units(const Beam& beam, std::string_view target,
                                                         std::size_t width) const {
    steps_.clear();
    for (const Reading& reading : beam)
        steps_.push_back({&reading, {}, 0, reading.score, reading.silent_last});
    const auto silent = model_->units_for({});
    for (const Reading& reading : beam) {
        if (reading.silent_last) continue;
        // substr throws when its position lies past the end. When guessing, `target` is empty
        // while the length grows, so the position is held to the target's size.
        const std::string_view rest =
            target.substr(std::min<std::size_t>(target.size(), reading.length));
        std::size_t tried = 0;
        for (const auto& unit : silent) {
            // Only guessing needs this limit. When fitting, the target itself rules out units, and
            // a cut could lose the one that the word needs.
            if (target.empty() && tried++ == kSilentUnits) break;
            const std::string_view bengali = model_->bengali_of(unit);
            if (!target.empty() && !continues(rest, bengali)) continue;
            const float log_prob = joint_log_prob(reading.history, unit.id);
            steps_.push_back({&reading, bengali, unit.id, reading.score + log_prob, true});
        }
    }
    return keep_best(width, target.empty());
}

// Joins the last k Roman letters to the beam that ends just before them. For end = 3, the last
// letter extends beams[2], the last two extend beams[1] and all three extend beams[0]. So every
// beam below `end` must be made first. A position that no unit reaches gets an empty beam, which a
// longer piece may still step over later.
SpellingDecoder::Beam SpellingDecoder::extend(std::string_view roman, std::size_t end,
                                              const std::vector<Beam>& beams,
                                              std::string_view target, std::size_t width) const {
    // The many extensions are weighed before any is spelled out: only the
    // few kept are.
    steps_.clear();
    for (std::size_t k = 1; k <= kLongestPiece && k <= end; ++k) {
        const auto units = model_->units_for(roman.substr(end - k, k));
        // The units come likeliest first, so cutting the list drops the least likely ones.
        const std::size_t limit =
            target.empty() ? std::min(units.size(), kUnitsPerPiece) : units.size();
        for (const Reading& reading : beams[end - k]) {
            const std::string_view rest =
                target.empty()
                    ? std::string_view()
                    : target.substr(std::min<std::size_t>(target.size(), reading.length));
            for (std::size_t u = 0; u < limit; ++u) {
                const std::string_view bengali = model_->bengali_of(units[u]);
                if (!target.empty() && !continues(rest, bengali)) continue;
                const float log_prob = joint_log_prob(reading.history, units[u].id);
                steps_.push_back({&reading, bengali, units[u].id, reading.score + log_prob, false});
            }
        }
    }
    // `kept` has to be a beam of its own: the next call clears `steps_` and then fills it with
    // pointers to these readings.
    const Beam kept = keep_best(width, target.empty());
    return with_silent_units(kept, target, width);
}

// Closes each reading with the word boundary and weighs in the letter model. A joint of -6 and
// letters of -8 score -6 + 0.5 * -8 = -10.
std::vector<SpellingGuess> SpellingDecoder::finish(const Beam& beam) const {
    std::vector<SpellingGuess> guesses;
    for (const Reading& reading : beam) {
        if (!is_well_formed_bengali(reading.text)) continue;
        const float joint =
            reading.score + joint_log_prob(reading.history, spelling_format::kBoundaryUnit);
        auto same = std::find_if(guesses.begin(), guesses.end(),
                                 [&](const SpellingGuess& g) { return g.text == reading.text; });
        if (same != guesses.end()) {
            // Two alignments of one spelling: the better one speaks for it.
            if (joint > same->joint) {
                // The letter part depends on the text alone, so only the joint part moves: if the
                // joint rises from -6 to -5, the score goes from -10 to -9.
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

// The result refers to a member that the next call overwrites, so a caller who needs it longer
// must copy it.
const std::vector<SpellingGuess>& SpellingDecoder::guesses(std::string_view roman) {
    std::size_t common = 0;
    while (common < roman.size() && common < roman_.size() && roman[common] == roman_[common])
        ++common;
    // The beam before the first letter does not depend on the word, so it is made once and never
    // dropped.
    if (beams_.empty()) {
        const Beam start{Reading{{}, 0, {0, 0, spelling_format::kBoundaryUnit}, 0, false}};
        beams_.push_back(with_silent_units(start, {}, kBeamWidth));
    }
    // Testing `guesses_` lets a first call with an empty word through, where both words are equal
    // but nothing has been computed.
    if (common == roman.size() && common == roman_.size() && !guesses_.empty()) return guesses_;
    // beams_[i] depends on the first i letters only. Going from "kam" to "kar", two letters agree,
    // so beams 0 to 2 stay and only beam 3 is made anew.
    beams_.resize(std::min(beams_.size(), common + 1));
    roman_.assign(roman);
    for (std::size_t end = beams_.size(); end <= roman.size(); ++end)
        beams_.push_back(extend(roman, end, beams_, {}, kBeamWidth));
    guesses_ = finish(beams_.back());
    return guesses_;
}

// Only reads the stored beams, so it leaves the word and the guesses of the last guesses() call in
// place. Before any such call there are no beams and the result is empty.
std::vector<SpellingGuess> SpellingDecoder::guesses_of_beginning(std::size_t length) const {
    if (length >= beams_.size()) return {};
    return finish(beams_[length]);
}

std::optional<float> SpellingDecoder::fit(std::string_view roman, std::string_view bengali) {
    if (bengali.empty() || roman.empty()) return std::nullopt;
    auto found = fits_.find(bengali);
    if (found == fits_.end()) {
        // Room is made before the new entry goes in, so this cannot remove the entry about to be
        // used. Words fitted to a beginning of `roman` stay, because their beams can be extended;
        // if all are such, everything goes.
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
        const Beam start{Reading{{}, 0, {0, 0, spelling_format::kBoundaryUnit}, 0, false}};
        f.beams.push_back(
            with_silent_units(start, bengali, std::numeric_limits<std::size_t>::max()));
    } else if (f.roman == roman) {
        // A failed fit is remembered too: an empty `best` is returned without another search.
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
        // A reading that has used all Roman letters but covers only part of the word is no fit.
        // Lengths are in bytes on both sides.
        if (reading.length != bengali.size()) continue;
        const float joint =
            reading.score + joint_log_prob(reading.history, spelling_format::kBoundaryUnit);
        // The best alignment stands for the word; the probabilities of several are not added up.
        if (!f.best || joint > *f.best) f.best = joint;
    }
    return f.best;
}

}  // namespace zorel
