// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/casual/word_frequency.h"

#include "engine/base/utf8.h"
#include "engine/data/records.h"
#include "engine/data/tables.h"
#include "engine/search/fst.h"

#include <algorithm>
#include <string>

namespace zorel {

const WordFrequency& WordFrequency::builtin() {
    static const WordFrequency table(builtin::frequency_records(), builtin::frequency_offsets());
    return table;
}

std::uint8_t WordFrequency::level(std::string_view word) const {
    // The table stores words packed like the word list: one byte each.
    char packed[129];
    std::size_t length = 0;
    const Automaton& words = builtin_words();
    for (std::size_t i = 0; i < word.size();) {
        const char32_t c = utf8::decode_next(word, i);
        // A space parts the two words of a pair (see WordPairs).
        auto byte = c == U' ' ? std::optional<std::uint8_t>(' ') : words.byte_of(c);
        if (!byte || length == sizeof packed) return 0;
        packed[length++] = static_cast<char>(*byte);
    }
    const std::string_view key(packed, length);
    auto word_at = [this](uint32_t offset) {
        const std::size_t end = records_.find('\n', offset + 1);
        return records_.substr(offset + 1, end - offset - 1);
    };
    auto less = [](std::string_view a, std::string_view b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
    };
    auto it = std::lower_bound(
        offsets_.begin(), offsets_.end(), key,
        [&](uint32_t offset, std::string_view k) { return less(word_at(offset), k); });
    if (it == offsets_.end() || word_at(*it) != key) return 0;
    return static_cast<uint8_t>(records_[*it]);
}

EnglishWords::EnglishWords(std::string_view records) {
    records::for_each(
        records, [&](std::string_view key, uint32_t, const std::vector<std::string_view>& values) {
            if (!values.empty()) words_.try_emplace(key, values.front());
        });
}

const EnglishWords& EnglishWords::builtin() {
    static const EnglishWords table(builtin::english_words());
    return table;
}

std::optional<std::string_view> EnglishWords::find(std::string_view english) const {
    auto it = words_.find(english);
    if (it == words_.end()) return std::nullopt;
    return it->second;
}

}  // namespace zorel
