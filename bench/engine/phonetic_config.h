// SPDX-License-Identifier: GPL-3.0-or-later
// The engine configuration every phonetic replay types with: the phonetic
// layout, the full candidate list with the Roman text, and casual typing as
// asked. The caller frees it with zorel_config_free.
#pragma once

#include "engine/include/zorel.h"

#include <string>

inline ZorelConfig* make_phonetic_config(const std::string& user_dir, bool casual) {
    ZorelConfig* config = zorel_config_new();
    zorel_config_set_layout_file(config, "tenvo_phonetic");
    zorel_config_set_user_dir(config, user_dir.c_str());
    zorel_config_set_phonetic_suggestion(config, true);
    zorel_config_set_suggestion_include_english(config, true);
    zorel_config_set_casual_typing(config, casual);
    return config;
}
