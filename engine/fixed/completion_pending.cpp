// Temporary definition until the dictionary search lands: no completions.
#include "engine/fixed/completion.h"

namespace zorel {

std::vector<std::string> complete_word(std::string_view) { return {}; }

}  // namespace zorel
