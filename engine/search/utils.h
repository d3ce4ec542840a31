// Normalisation of Roman input before the dictionary search.
#pragma once

#include <string>
#include <string_view>

namespace zorel {

// Trims Unicode white space, keeps ASCII letters (lower-cased), digits and
// backticks, and turns an "o"/"O" that starts the text or follows a
// non-letter into "O" (the block that cannot be skipped).
std::string fix_string(std::string_view input);

}  // namespace zorel
