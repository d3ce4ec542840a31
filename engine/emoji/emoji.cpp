// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/emoji/emoji.h"

#include "engine/data/records.h"
#include "engine/data/tables.h"

namespace zorel {

namespace {

// Loads record tables into hash maps at construction and answers later lookups from those maps.
// fill_lists and find_list are the shared pair for tables whose keys carry several values, used by
// both EmojiIndex and BengaliEmoji; an emoticon instead maps to a single text.
void fill_lists(std::string_view blob,
                std::unordered_map<std::string_view, std::vector<std::string_view>>& map) {
    records::for_each(blob, [&](std::string_view key, uint32_t,
                                const std::vector<std::string_view>& values) {
        // try_emplace keeps the first record of a repeated key; a later one is dropped, not
        // merged.
        map.try_emplace(key, values.begin(), values.end());
    });
}

template <typename Map, typename Key>
auto find_list(const Map& map, Key key) -> std::optional<EmojiList> {
    auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    // The span covers the vector held in the map, so it must not be used after the index is gone.
    return EmojiList(it->second);
}

}  // namespace

EmojiIndex::EmojiIndex() : EmojiIndex(builtin::emoticons(), builtin::emoji_names()) {}

EmojiIndex::EmojiIndex(std::string_view emoticons, std::string_view names) {
    records::for_each(emoticons, [&](std::string_view key, uint32_t,
                                                const std::vector<std::string_view>& values) {
        // A record without values gets no entry, because front() on an empty vector is undefined.
        if (!values.empty()) by_emoticon_.try_emplace(key, values.front());
    });
    fill_lists(names, by_name_);
}

std::optional<EmojiList> EmojiIndex::get_by_name(std::string_view name) const {
    return find_list(by_name_, name);
}

std::optional<std::string_view> EmojiIndex::get_by_emoticon(std::string_view text) const {
    auto it = by_emoticon_.find(text);
    if (it == by_emoticon_.end()) return std::nullopt;
    return it->second;
}

BengaliEmoji::BengaliEmoji() : BengaliEmoji(builtin::emoji_bengali()) {}

BengaliEmoji::BengaliEmoji(std::string_view words) { fill_lists(words, by_word_); }

std::optional<EmojiList> BengaliEmoji::get(std::string_view word) const {
    return find_list(by_word_, word);
}

}  // namespace zorel
