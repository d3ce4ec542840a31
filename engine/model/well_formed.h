// SPDX-License-Identifier: GPL-3.0-or-later
// Checks on Bengali text the spelling model makes up, so that it never
// offers a broken syllable or a character from elsewhere.
#pragma once

#include <string_view>

namespace zorel {

// Valid UTF-8 made only of the Bengali block and the two joiners.
bool is_bengali_text(std::string_view text);

// Bengali text whose every vowel sign, hasanta, nukta and nasal sign follows
// a letter it can follow, and which does not end in a hasanta or a joiner.
bool is_well_formed_bengali(std::string_view text);

}  // namespace zorel
