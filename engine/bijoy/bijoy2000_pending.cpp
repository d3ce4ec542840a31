// Temporary definition so the engine links until the Bijoy converter lands.
#include "engine/bijoy/bijoy2000.h"

namespace zorel {

std::string unicode_to_bijoy(std::string_view text) { return std::string(text); }

}  // namespace zorel
