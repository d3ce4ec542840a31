// SPDX-License-Identifier: GPL-3.0-or-later
// The prebuilt spell index file: the arrays of a SpellIndex, written once at
// build time and mapped read-only at run time, so that every process that
// checks spelling shares one copy through the page cache.
//
// Layout (native byte order, every section 8-byte aligned):
//   header   magic "KOLMSPIX", format version, byte-order mark, file size,
//            checksum (XXH3) of the whole file, the size of the word
//            list and loanwords it was made from, counts and the bucket shift
//   table    one (offset, size) pair per section
//   sections the arrays of SpellIndexArrays in declaration order
// Reading checks the header, the checksum, that every section lies inside
// the file with the size its counts call for, and every offset and id the
// arrays hold, before any of them is used.
#pragma once

#include "app/spell/spell_index.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kolmira {

inline constexpr std::uint32_t spellIndexFormatVersion = 6;

// Writes `index` to `path` through a temporary file renamed into place.
// `wordListBytes` is the size of the files it was made from (spellSourceBytes).
// Throws std::runtime_error when the file cannot be written.
void writeSpellIndexFile(const SpellIndex& index, std::uint64_t wordListBytes,
                         const std::string& path);

struct MappedSpellIndex {
    std::optional<SpellIndex> index;  // empty when the file was refused
    std::string error;                // why it was refused
    std::uint64_t wordListBytes = 0;
};

// Maps and validates the file. Never reads outside it, whatever it holds.
MappedSpellIndex mapSpellIndexFile(const std::string& path);

// The same checks on bytes already in memory (they must stay alive and be
// 8-byte aligned); used by tests and fuzzing.
MappedSpellIndex readSpellIndex(std::span<const std::byte> bytes, std::shared_ptr<const void> keeper);

// Writes the checksum of `bytes` into their header (nothing when they are
// shorter than one): tests and fuzzing seal damaged files so that the damage
// reaches the checks behind the checksum.
void sealSpellIndex(std::span<std::byte> bytes);

}  // namespace kolmira
