#include "frontend/ibus/engine_warmup.h"

#include <zorel.h>

#include <string>

namespace kolmira {

namespace {

// A throwaway context types a short word and drops it: nothing is
// committed, so nothing is written to the user's files.
void warmUp() {
    ZorelConfig* config = zorel_config_new();
    zorel_config_set_layout_file(config, "tenvo_phonetic");
    zorel_config_set_database_dir(config, (std::string(KOLMIRA_DATA_INSTALL_DIR) + "/data").c_str());
    zorel_config_set_phonetic_suggestion(config, true);
    zorel_config_set_suggestion_include_english(config, true);
    ZorelContext* context = zorel_context_new_with_config(config);
    for (char c : std::string("ami")) {
        if (ZorelSuggestion* s = zorel_get_suggestion_for_key(context, tenvo_keycode_for_char(static_cast<unsigned char>(c)), 0, 0))
            zorel_suggestion_free(s);
    }
    zorel_context_free(context);
    zorel_config_free(config);
}

}  // namespace

EngineWarmup::EngineWarmup() : thread_(warmUp) {}

EngineWarmup::~EngineWarmup() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace kolmira
