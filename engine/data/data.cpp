// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/data/data.h"

#include "engine/data/records.h"
#include "engine/data/tables.h"
#include "engine/emoji/emoji.h"

#include <algorithm>
#include <unordered_map>

namespace zorel {

// The tables are immutable views into the embedded bytes, so every context
// shares one copy, built on first use; a context's Data then costs nothing
// to make.
struct Data::Tables {
    std::unordered_map<std::string_view, std::string_view> suffix;
    std::unordered_map<std::string_view, std::string_view> autocorrect;
    EmojiIndex emoji;
    BengaliEmoji bengali_emoji;
    // Stays 0 when the suffix table is empty.
    std::size_t longest_suffix = 0;

    // The maps and this object keep views, so the bytes behind source must outlive it. The length
    // is taken from the filled map, so a suffix record without values does not count.
    explicit Tables(const DataSource& source)
        : emoji(source.emoticons, source.emoji_names), bengali_emoji(source.emoji_bengali) {
        fill(source.suffixes, suffix);
        fill(source.autocorrect, autocorrect);
        for (const auto& entry : suffix)
            longest_suffix = std::max(longest_suffix, entry.first.size());
    }

    static void fill(std::string_view blob,
                     std::unordered_map<std::string_view, std::string_view>& map) {
        records::for_each(
            blob, [&](std::string_view key, uint32_t, const std::vector<std::string_view>& values) {
                // Only the first value of a record is kept, and try_emplace keeps the first record
                // of a repeated key: records k -> {a, b} and then k -> {c} leave k -> a. A record
                // without values adds no entry, so looking it up finds nothing.
                if (!values.empty()) map.try_emplace(key, values.front());
            });
    }

    static const std::shared_ptr<const Tables>& shared() {
        // A function-local static is initialized once even when several threads arrive together,
        // and it holds a reference of its own, so the tables outlast each context.
        static const std::shared_ptr<const Tables> tables =
            std::make_shared<const Tables>(DataSource::builtin());
        return tables;
    }
};

namespace {

std::optional<std::string_view> find(
    const std::unordered_map<std::string_view, std::string_view>& map, std::string_view key) {
    auto it = map.find(key);
    // An absent key gives nullopt, which callers can tell from a key stored with an empty text.
    if (it == map.end()) return std::nullopt;
    return it->second;
}

}  // namespace

DataSource DataSource::builtin() {
    // The order must match the fields of DataSource: all five are string_view, so a swapped pair
    // would still compile.
    return {builtin::suffixes(), builtin::autocorrect(), builtin::emoticons(),
            builtin::emoji_names(), builtin::emoji_bengali()};
}

Data::Data() : tables_(Tables::shared()) {}
Data::Data(const DataSource& source) : tables_(std::make_shared<const Tables>(source)) {}
Data::~Data() = default;
// Moving empties the source's tables_, so a moved-from Data must be assigned again before any
// lookup.
Data::Data(Data&&) noexcept = default;
Data& Data::operator=(Data&&) noexcept = default;

std::optional<std::string_view> Data::find_suffix(std::string_view suffix) const {
    return find(tables_->suffix, suffix);
}

std::size_t Data::longest_suffix() const { return tables_->longest_suffix; }

std::optional<std::string_view> Data::search_corrected(std::string_view word) const {
    return find(tables_->autocorrect, word);
}

std::optional<std::span<const std::string_view>> Data::get_emoji_by_name(
    std::string_view name) const {
    return tables_->emoji.get_by_name(name);
}

std::optional<std::span<const std::string_view>> Data::get_emoji_by_bengali(
    std::string_view word) const {
    return tables_->bengali_emoji.get(word);
}

std::optional<std::string_view> Data::get_emoji_by_emoticon(std::string_view text) const {
    return tables_->emoji.get_by_emoticon(text);
}

}  // namespace zorel
