// SPDX-License-Identifier: GPL-3.0-or-later
// Contract violations: misuse of the engine by its caller. The process stops
// with the message on standard error; nothing is returned to the caller.
#pragma once

#include <string_view>

namespace zorel {

[[noreturn]] void contract_violation(std::string_view message);

}  // namespace zorel
