// Strict UTF-8 validation, for text that must be well-formed at the engine's
// edges (paths handed in, user files read).
#pragma once

#include <string_view>

namespace zorel {

// Whether `text` is well-formed UTF-8: no stray continuation bytes,
// truncated sequences, overlong forms, surrogates or values above U+10FFFF.
bool is_valid_utf8(std::string_view text);

}  // namespace zorel
