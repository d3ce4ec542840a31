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
    // Compares the record at `offset` with the key in one pass, without
    // first scanning for the record's end: this runs for every candidate.
    auto compare = [this, key](uint32_t offset) {
        const auto* record = reinterpret_cast<const unsigned char*>(records_.data()) + offset + 1;
        const std::size_t room = records_.size() - offset - 1;
        for (std::size_t i = 0;; ++i) {
            const bool record_ends = i == room || record[i] == '\n';
            if (i == key.size()) return record_ends ? 0 : 1;
            if (record_ends) return -1;
            const auto k = static_cast<unsigned char>(key[i]);
            if (record[i] != k) return record[i] < k ? -1 : 1;
        }
    };
    auto it =
        std::lower_bound(offsets_.begin(), offsets_.end(), key,
                         [&](uint32_t offset, std::string_view) { return compare(offset) < 0; });
    if (it == offsets_.end() || compare(*it) != 0) return 0;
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
