// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/ibus/engine_warmup.h"

#include "frontend/controller/engine_handles.h"

#include <cstdint>
#include <string>

namespace kolmira {

namespace {

// A throwaway context types a short word and drops it: nothing is
// committed, so nothing is written to the user's files.
void warmUp() {
    EngineConfig config(zorel_config_new());
    zorel_config_set_layout_file(config.get(), "tenvo_phonetic");
    zorel_config_set_phonetic_suggestion(config.get(), true);
    zorel_config_set_suggestion_include_english(config.get(), true);
    EngineContext context(zorel_context_new_with_config(config.get()));
    for (char c : std::string("ami")) {
        const std::uint16_t code = tenvo_keycode_for_char(static_cast<unsigned char>(c));
        EngineSuggestion dropped(zorel_get_suggestion_for_key(context.get(), code, 0, 0));
    }
}

}  // namespace

EngineWarmup::EngineWarmup() : thread_(warmUp) {}

EngineWarmup::~EngineWarmup() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace kolmira
