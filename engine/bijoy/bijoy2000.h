// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion of Unicode Bengali text to the legacy Bijoy (ANSI) font encoding.
#pragma once

#include <string>
#include <string_view>

namespace zorel {

// The Bijoy form of `text`: pre-base vowel signs in front of their cluster,
// the reph behind it, each cluster mapped to its font codes. Text outside
// the Bengali block passes through unchanged.
std::string unicode_to_bijoy(std::string_view text);

}  // namespace zorel
