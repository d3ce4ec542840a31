// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in tables, compiled into the library at build time from the
// files under data/ by the generator in this folder (generate_tables.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zorel::builtin {

// Packed automata (layout in engine/search/fst_builder.h).
std::span<const uint32_t> words_automaton();
std::span<const uint32_t> patterns_automaton();

// Record tables (format in engine/data/records.h).
std::string_view blocks();          // key, flag 1 = whole block optional, spellings
std::string_view optional_marks();  // one record, the marks as values
std::string_view alphabet();        // one record, the characters as values
std::string_view suffixes();        // Roman suffix -> Bengali text
std::string_view autocorrect();     // Roman word -> Roman spelling
std::string_view emoticons();       // emoticon -> emoji, stored order
std::string_view emoji_names();     // English name -> emoji
std::string_view emoji_bengali();   // Bengali word -> emoji
std::string_view english_words();   // English word (lower case) -> Bengali spelling

// Word frequencies: records sorted by packed word bytes, each a level byte
// (4 * log2(count + 1), rounded), the packed word and a newline; and the
// offset of every record.
std::string_view frequency_records();
std::span<const uint32_t> frequency_offsets();

// Word pairs of running text, stored like the frequencies: a record per
// pair ("first second", packed, with a space between) and per word that
// heads pairs, the level of its count; and the number of pairs counted.
std::string_view pair_records();
std::span<const uint32_t> pair_offsets();
std::uint32_t pair_total();

// Number of words in the embedded word list and the longest, in characters.
std::size_t word_count();
std::size_t longest_word();

}  // namespace zorel::builtin
