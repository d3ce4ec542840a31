// SPDX-License-Identifier: GPL-3.0-or-later
// How common a word is, from the built-in frequency table, and the Bengali
// spelling of English words people write in Bengali script. Both tables are
// embedded in the library and read in place.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zorel {

class WordFrequency {
public:
    // Sorted records (level byte, packed word, newline) and their offsets.
    WordFrequency(std::string_view records, std::span<const uint32_t> offsets)
        : records_(records), offsets_(offsets) {}
    static const WordFrequency& builtin();

    // 4 * log2(count + 1), rounded; 0 for a word the table does not hold.
    std::uint8_t level(std::string_view word) const;

    // The table's form of a key: a byte a letter, a space parting the two
    // words of a pair. `packed` is appended to; false (and `packed` left
    // partly filled) when a letter has no byte or the key grows too long.
    static bool pack(std::string_view word, std::string& packed);
    // The level of a key already packed.
    std::uint8_t packed_level(std::string_view packed) const;

private:
    std::string_view records_;
    std::span<const uint32_t> offsets_;
};

class EnglishWords {
public:
    // Record table: English word (lower case) to its Bengali spelling.
    explicit EnglishWords(std::string_view records);
    static const EnglishWords& builtin();

    std::optional<std::string_view> find(std::string_view english) const;

private:
    std::unordered_map<std::string_view, std::string_view> words_;
};

}  // namespace zorel
