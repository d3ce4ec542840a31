// Word completion for fixed-layout typing: dictionary words that continue
// the Bengali word being typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorel {

// Words of the built-in word list that extend `prefix`, in no order.
std::vector<std::string> complete_word(std::string_view prefix);

}  // namespace zorel
