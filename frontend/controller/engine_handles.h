// SPDX-License-Identifier: GPL-3.0-or-later
// Owners of the engine's C handles: each frees its handle with the engine's
// own function when it goes, so no path can leak or free one twice.
#pragma once

#include <zorel.h>

#include <memory>

namespace kolmira {

struct EngineHandleFree {
    void operator()(ZorelConfig* config) const { zorel_config_free(config); }
    void operator()(ZorelContext* context) const { zorel_context_free(context); }
    void operator()(ZorelSuggestion* suggestion) const { zorel_suggestion_free(suggestion); }
};

using EngineConfig = std::unique_ptr<ZorelConfig, EngineHandleFree>;
using EngineContext = std::unique_ptr<ZorelContext, EngineHandleFree>;
using EngineSuggestion = std::unique_ptr<ZorelSuggestion, EngineHandleFree>;

}  // namespace kolmira
