// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/base/contract.h"

#include <cstdio>
#include <cstdlib>

namespace zorel {

// Prints the message by explicit length, since a string_view need not end in a null, then aborts.
void contract_violation(std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace zorel
