// SPDX-License-Identifier: GPL-3.0-or-later
// The read-only built-in tables the candidate builders consult besides the
// dictionary: suffixes, autocorrect and emoji. One store per context; the
// tables behind it are built once per process and shared, since they never
// change. Lookups are exact and case-sensitive single hash probes that
// allocate nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace zorel {

// Where a store's tables come from: record tables (engine/data/records.h)
// that must outlive every store made from them.
struct DataSource {
    std::string_view suffixes;
    std::string_view autocorrect;
    std::string_view emoticons;
    std::string_view emoji_names;
    std::string_view emoji_bengali;

    static DataSource builtin();
};

class Data {
public:
    // The built-in tables.
    Data();
    // Tables of one's own (tests, tools).
    explicit Data(const DataSource& source);
    ~Data();
    Data(Data&&) noexcept;
    Data& operator=(Data&&) noexcept;

    // The Bengali text of a Roman suffix.
    std::optional<std::string_view> find_suffix(std::string_view suffix) const;
    // The length in bytes of the longest Roman suffix: no longer text is one.
    std::size_t longest_suffix() const;
    // The Roman correction of a Roman word.
    std::optional<std::string_view> search_corrected(std::string_view word) const;
    // Emoji by English name, by Bengali word, by emoticon (the whole input).
    std::optional<std::span<const std::string_view>> get_emoji_by_name(std::string_view name) const;
    std::optional<std::span<const std::string_view>> get_emoji_by_bengali(
        std::string_view word) const;
    std::optional<std::string_view> get_emoji_by_emoticon(std::string_view text) const;

    // The strings returned above refer into the store and live as long as it.

private:
    struct Tables;
    std::shared_ptr<const Tables> tables_;
};

}  // namespace zorel
