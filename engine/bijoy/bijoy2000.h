// Conversion of Bengali Unicode text to the legacy Bijoy (ANSI) encoding.
#pragma once

#include <string>
#include <string_view>

namespace zorel {

// The Bijoy form of a UTF-8 Bengali text; characters without a Bijoy form
// pass through unchanged.
std::string unicode_to_bijoy(std::string_view text);

}  // namespace zorel
