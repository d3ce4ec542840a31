// SPDX-License-Identifier: GPL-3.0-or-later
// The learned spelling model, mapped read-only from its file and used in
// place: units (Bengali letters with the Roman letters people write for
// them), a joint n-gram model over units and an n-gram model over Bengali
// letters. Made by tools/spelling_model/train_spelling_model.
#pragma once

#include "engine/model/spelling_model_format.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zorel {

class SpellingModel {
public:
    // The model at `path`, mapped once per process and shared; null when the
    // file is missing, not a regular file, truncated, corrupt or of another
    // kind (said once per path on standard error). Thread-safe.
    static std::shared_ptr<const SpellingModel> open_shared(const std::string& path);
    // Maps and checks one file; null on any fault, with the reason in `error`.
    static std::unique_ptr<SpellingModel> open(const std::string& path, std::string& error);

    ~SpellingModel();
    SpellingModel(const SpellingModel&) = delete;
    SpellingModel& operator=(const SpellingModel&) = delete;

    using Unit = spelling_format::Unit;

    // The units written with exactly `roman` (at most 3 letters; empty for
    // Bengali letters written with nothing), likeliest first.
    std::span<const Unit> units_for(std::string_view roman) const;
    std::string_view bengali_of(const Unit& unit) const {
        return {bengali_ + unit.bengali_offset, unit.bengali_size};
    }

    std::uint32_t joint_order() const { return header_->joint_order; }
    std::uint32_t letter_order() const { return header_->letter_order; }
    // log P(unit | history), history oldest first (at most joint_order - 1).
    float joint_log_prob(std::span<const std::uint32_t> history, std::uint32_t unit) const;
    // log P(symbol | history) over letter symbols, history oldest first.
    float letter_log_prob(std::span<const std::uint8_t> history, std::uint8_t symbol) const;
    // log P(word) by the letter model, word boundaries included.
    float word_log_prob(std::string_view bengali) const;

private:
    SpellingModel() = default;
    struct Table {
        const std::uint64_t* keys = nullptr;
        const spelling_format::Value* values = nullptr;
        std::uint64_t capacity = 0;
        const spelling_format::Value* find(std::uint64_t key) const;
        // Starts loading the key's first slot and its value into the cache.
        void prefetch(std::uint64_t key) const;
    };
    // Backing-off lookup over symbols packed `bits` wide.
    template <typename Symbol>
    static float backoff_log_prob(const Table& table, unsigned bits,
                                  std::span<const Symbol> history, Symbol symbol);

    const void* map_ = nullptr;
    std::size_t map_size_ = 0;
    const spelling_format::Header* header_ = nullptr;
    std::span<const Unit> units_;
    const char* bengali_ = nullptr;
    Table joint_;
    Table letters_;
};

}  // namespace zorel
