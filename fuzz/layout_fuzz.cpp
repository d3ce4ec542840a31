// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed layout file of any content, loaded by the engine and typed with.
#include "fuzz_support.h"

#include "zorel.h"

// Stores the input as a layout file, points a new configuration at it and types a fixed run of
// characters through one context, so what one key leaves behind reaches the next. No output is
// compared; a run fails only by crashing or hanging.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dir = kolmira::fuzz::freshDirectory();
    const std::string path = (dir / "layout.json").string();
    kolmira::fuzz::writeFile(path, kolmira::fuzz::asText(data, size));
    ZorelConfig* config = zorel_config_new();
    zorel_config_set_user_dir(config, dir.c_str());
    zorel_config_set_layout_file(config, path.c_str());
    zorel_config_set_fixed_suggestion(config, true);
    zorel_config_set_fixed_auto_vowel(config, true);
    ZorelContext* context = zorel_context_new_with_config(config);
    for (const char c : std::string_view("kaAi^#fG2 xQ/`~")) {
        ZorelSuggestion* s = zorel_get_suggestion_for_key(context, tenvo_keycode_for_char(c), c == 'G' ? 2 : 0, 0);
        // The pre-edit text is a string of its own, freed apart from the suggestion it was read
        // from.
        if (!zorel_suggestion_is_lonely(s) && zorel_suggestion_get_length(s) > 0)
            zorel_string_free(zorel_suggestion_get_pre_edit_text(s, 0));
        zorel_suggestion_free(s);
    }
    zorel_context_free(context);
    zorel_config_free(config);
    return 0;
}
