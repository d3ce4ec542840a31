// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/casual/word_frequency.h"

#include "engine/base/utf8.h"
#include "engine/data/records.h"
#include "engine/data/tables.h"
#include "engine/search/fst.h"

#include <algorithm>
#include <string>

namespace zorel {

// Answers lookups in two tables, each built on first use and then shared. A frequency query packs
// the word into one byte a letter, then binary-searches the sorted records through their offsets,
// copying no record. The English table is instead indexed once into a hash map of views, so the
// text behind them must outlive it.
const WordFrequency& WordFrequency::builtin() {
    static const WordFrequency table(builtin::frequency_records(), builtin::frequency_offsets());
    return table;
}

namespace {

// Longer keys are in no table.
constexpr std::size_t kMaxKeyBytes = 128;

}  // namespace

bool WordFrequency::pack(std::string_view word, std::string& packed) {
    const Automaton& words = builtin_words();
    for (std::size_t i = 0; i < word.size();) {
        // Checked before appending, so a key of exactly 128 bytes still passes and a 129th letter
        // fails.
        if (packed.size() == kMaxKeyBytes) return false;
        const char32_t c = utf8::decode_next(word, i);
        // A space parts the two words of a pair (see WordPairs).
        const auto byte = c == U' ' ? std::optional<std::uint8_t>(' ') : words.byte_of(c);
        if (!byte) return false;
        packed.push_back(static_cast<char>(*byte));
    }
    return true;
}

std::uint8_t WordFrequency::level(std::string_view word) const {
    // Most words fit the string's own buffer, so this allocates rarely.
    thread_local std::string packed;
    // The buffer outlives the call and packing appends, so the last word's bytes must go first.
    packed.clear();
    return pack(word, packed) ? packed_level(packed) : 0;
}

std::uint8_t WordFrequency::packed_level(std::string_view key) const {
    auto compare = [this, key](uint32_t offset) {
        // The level byte is skipped here, so it may hold any value, even that of a newline.
        const auto* record = reinterpret_cast<const unsigned char*>(records_.data()) + offset + 1;
        const std::size_t room = records_.size() - offset - 1;
        for (std::size_t i = 0;; ++i) {
            const bool record_ends = i == room || record[i] == '\n';
            // A key that is a prefix sorts first: "ab" against record "abc" gives 1, against "a"
            // gives -1.
            if (i == key.size()) return record_ends ? 0 : 1;
            if (record_ends) return -1;
            // Compared unsigned, like the record bytes; a signed char would put bytes above 127
            // first and break the search order.
            const auto k = static_cast<unsigned char>(key[i]);
            if (record[i] != k) return record[i] < k ? -1 : 1;
        }
    };
    auto it =
        std::lower_bound(offsets_.begin(), offsets_.end(), key,
                         [&](uint32_t offset, std::string_view) { return compare(offset) < 0; });
    // The search stops at the first record not below the key, which may be a different word.
    if (it == offsets_.end() || compare(*it) != 0) return 0;
    return static_cast<uint8_t>(records_[*it]);
}

EnglishWords::EnglishWords(std::string_view records) {
    records::for_each(
        records, [&](std::string_view key, uint32_t, const std::vector<std::string_view>& values) {
            // The first record of a repeated key wins, and a key without values is left out.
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
