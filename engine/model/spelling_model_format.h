// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the spelling model file, shared by its trainer and its
// reader. Little-endian, every section 8-byte aligned, read in place.
//
// A unit pairs one to three Bengali characters (or none) with up to three
// Roman letters: how one piece of a word is romanised. The joint model
// gives the probability of a unit after the units before it; the letter
// model that of a Bengali character after the characters before it.
#pragma once

#include <cstdint>

namespace zorel::spelling_format {

inline constexpr char kMagic[8] = {'K', 'S', 'P', 'M', 'O', 'D', 'L', '1'};
inline constexpr std::uint32_t kVersion = 1;
// Stored log probabilities are natural logarithms times this.
inline constexpr float kLogScale = 256.0f;
// Unit id of the word boundary; real units start after it.
inline constexpr std::uint32_t kBoundaryUnit = 1;
// Letter-model symbols besides the low byte of a Bengali code point.
inline constexpr std::uint8_t kWordStart = 0x01;
inline constexpr std::uint8_t kWordEnd = 0x02;
inline constexpr std::uint8_t kZwnj = 0x0C;
inline constexpr std::uint8_t kZwj = 0x0D;
// Bits per symbol in an n-gram key, oldest symbol in the highest bits.
inline constexpr unsigned kJointBits = 16;
inline constexpr unsigned kLetterBits = 8;

struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t header_size;
    std::uint64_t file_size;
    std::uint64_t checksum;  // sum of the 64-bit words after the header
    std::uint32_t unit_count;
    std::uint32_t joint_order;
    std::uint32_t letter_order;
    std::uint32_t reserved;
    std::uint64_t units_offset;  // Unit[unit_count], by Roman text, likeliest first
    std::uint64_t bengali_offset;
    std::uint64_t bengali_size;
    std::uint64_t joint_keys_offset;    // uint64_t[joint_capacity]
    std::uint64_t joint_values_offset;  // Value[joint_capacity]
    std::uint64_t joint_capacity;
    std::uint64_t letter_keys_offset;
    std::uint64_t letter_values_offset;
    std::uint64_t letter_capacity;
};

struct Unit {
    char roman[4];  // zero-padded
    std::uint32_t bengali_offset;
    std::uint8_t bengali_size;
    std::uint8_t roman_size;
    std::int16_t given_roman;  // log P(unit | its Roman text), scaled
    std::uint32_t id;
};

// N-grams sit in open-addressing hash tables (linear probing, capacity a
// power of two): an array of keys, key 0 an empty slot, and beside it an
// array of values.
struct Value {
    std::int16_t log_prob;
    std::int16_t log_backoff;
};

inline std::uint64_t slot_hash(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ULL;
    key ^= key >> 33;
    return key;
}

}  // namespace zorel::spelling_format
