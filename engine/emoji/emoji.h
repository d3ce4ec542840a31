// SPDX-License-Identifier: GPL-3.0-or-later
// Emoji by English name, by emoticon and by Bengali word, over the built-in
// tables. Keys and values are views into the embedded bytes, so lookups
// allocate nothing and their results live as long as the program.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorel {

using EmojiList = std::span<const std::string_view>;

class EmojiIndex {
public:
    // The built-in tables.
    EmojiIndex();
    // Record tables of one's own, which must outlive the index.
    EmojiIndex(std::string_view emoticons, std::string_view names);

    // Emoji for an English name, in stored order; exact and case-sensitive.
    std::optional<EmojiList> get_by_name(std::string_view name) const;
    // The emoji of a whole emoticon text.
    std::optional<std::string_view> get_by_emoticon(std::string_view text) const;

private:
    std::unordered_map<std::string_view, std::string_view> by_emoticon_;
    std::unordered_map<std::string_view, std::vector<std::string_view>> by_name_;
};

class BengaliEmoji {
public:
    BengaliEmoji();
    explicit BengaliEmoji(std::string_view words);

    // Emoji for a Bengali word, in stored order.
    std::optional<EmojiList> get(std::string_view word) const;

private:
    std::unordered_map<std::string_view, std::vector<std::string_view>> by_word_;
};

}  // namespace zorel
