// SPDX-License-Identifier: GPL-3.0-or-later
// The engine through its C interface, driven by a byte stream: the first
// byte picks the layout and options, then each byte is an action (a key,
// Backspace, a commit, an option toggled with the engine updated, ...).
// Undefined key codes are left out: the interface's contract stops the
// process on them, and front ends never send them.
// Every answer is read back whole, as a front end would.
#include "fuzz_support.h"

#include "zorel.h"

#include <array>

namespace {

using kolmira::fuzz::freshDirectory;

void readBack(ZorelSuggestion* suggestion) {
    if (suggestion == nullptr) return;
    if (zorel_suggestion_is_lonely(suggestion)) {
        zorel_string_free(zorel_suggestion_get_lonely_suggestion(suggestion));
        zorel_string_free(zorel_suggestion_get_pre_edit_text(suggestion, 0));
    } else {
        const std::size_t length = zorel_suggestion_get_length(suggestion);
        zorel_string_free(zorel_suggestion_get_auxiliary_text(suggestion));
        (void)zorel_suggestion_previously_selected_index(suggestion);
        for (std::size_t i = 0; i < length; ++i) {
            zorel_string_free(zorel_suggestion_get_suggestion(suggestion, i));
            zorel_string_free(zorel_suggestion_get_pre_edit_text(suggestion, i));
        }
    }
    (void)zorel_suggestion_is_empty(suggestion);
    zorel_suggestion_free(suggestion);
}

using Setter = void (*)(ZorelConfig*, bool);
constexpr std::array<Setter, 11> SETTERS = {
    zorel_config_set_suggestion_include_english, zorel_config_set_phonetic_suggestion,
    zorel_config_set_fixed_suggestion,           zorel_config_set_fixed_auto_vowel,
    zorel_config_set_fixed_auto_chandra,         zorel_config_set_fixed_traditional_kar,
    zorel_config_set_fixed_old_reph,             zorel_config_set_fixed_numpad,
    zorel_config_set_fixed_old_kar_order,        zorel_config_set_ansi_encoding,
    zorel_config_set_smart_quote,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string user = freshDirectory().string();
    ZorelConfig* config = zorel_config_new();
    zorel_config_set_user_dir(config, user.c_str());
    const std::string layout = data[0] & 1 ? KOLMIRA_SOURCE_DIR "/data/layouts/bd-probhat.json" : "tenvo_phonetic";
    zorel_config_set_layout_file(config, layout.c_str());
    for (std::size_t i = 0; i < SETTERS.size(); ++i) SETTERS[i](config, (data[1] >> (i % 8)) & 1);
    ZorelContext* context = zorel_context_new_with_config(config);

    for (std::size_t at = 2; at < size; ++at) {
        const std::uint8_t action = data[at];
        const std::uint8_t argument = at + 1 < size ? data[at + 1] : 0;
        if (action < 0x80) {
            // Only defined key codes, as a front end keeps to: an undefined
            // one stops the process by contract.
            const std::uint16_t key = tenvo_keycode_for_char(action);
            if (key != 0) readBack(zorel_get_suggestion_for_key(context, key, argument & 3, argument));
            continue;
        }
        switch (action & 7) {
            case 0: readBack(zorel_context_backspace_event(context, argument & 1)); break;
            case 1: zorel_context_candidate_committed(context, argument % 16); ++at; break;
            case 2: zorel_context_finish_input_session(context); break;
            case 3:
                SETTERS[argument % SETTERS.size()](config, argument & 0x80);
                zorel_context_update_engine(context, config);
                ++at;
                break;
            case 4: (void)zorel_context_ongoing_input_session(context); break;
            default:  // a key with modifiers and a highlighted candidate
                if (const std::uint16_t key = tenvo_keycode_for_char(argument & 0x7F))
                    readBack(zorel_get_suggestion_for_key(context, key, action >> 4 & 3, argument >> 4));
                ++at;
                break;
        }
    }
    zorel_context_free(context);
    zorel_config_free(config);
    return 0;
}
