// SPDX-License-Identifier: GPL-3.0-or-later
// Normalisation of Roman input before the dictionary search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorel {

// Trims Unicode white space, keeps ASCII letters (lower-cased), digits and
// backticks, and turns an "o"/"O" that starts the text or follows a
// non-letter into "O" (the block that cannot be skipped).
std::string fix_string(std::string_view input);

class Automaton;

// The longest whole block key at the start of `text` (the last key position
// met while walking as far as the key set allows); empty when none.
std::string_view next_block(const Automaton& patterns, std::string_view text);

// The text of a path through the word list, from its stored bytes.
std::string word_text(const std::uint8_t* bytes, std::size_t length);

}  // namespace zorel
