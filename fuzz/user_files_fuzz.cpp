// SPDX-License-Identifier: GPL-3.0-or-later
// The user's files in any state: the selection file and its journal, and
// the user autocorrect file (input parts cut at NUL bytes). The engine must
// load them, record a choice that is then found on disk, and keep typing.
#include "fuzz_support.h"

#include "engine/phonetic/method.h"
#include "engine/userdata/journaled_table.h"

#include "zorel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kolmira::fuzz;
    const auto dir = freshDirectory();
    const auto [table, rest] = cut(asText(data, size), '\0');
    const auto [journal, autocorrect] = cut(rest, '\0');
    const std::string path = (dir / "phonetic-candidate-selection.json").string();
    writeFile(path, table);
    writeFile(path + ".journal", journal);
    writeFile(dir / "autocorrect.json", autocorrect);

    {
        zorel::JournaledTable loaded(path, 64);
        loaded.load();
        if (!loaded.record("fuzz", "ফাজ")) __builtin_trap();
        if (zorel::load_journaled_table(path).at("fuzz") != "ফাজ") __builtin_trap();
        if (!loaded.compact()) __builtin_trap();
    }
    if (zorel::load_journaled_table(path).at("fuzz") != "ফাজ") __builtin_trap();

    ZorelConfig* config = zorel_config_new();
    zorel_config_set_user_dir(config, dir.c_str());
    zorel_config_set_layout_file(config, "tenvo_phonetic");
    zorel_config_set_phonetic_suggestion(config, true);
    zorel_config_set_suggestion_include_english(config, true);
    ZorelContext* context = zorel_context_new_with_config(config);
    for (const char c : std::string_view("apni"))
        zorel_suggestion_free(
            zorel_get_suggestion_for_key(context, tenvo_keycode_for_char(c), 0, 0));
    zorel_context_candidate_committed(context, 1);
    zorel_context_update_engine(context, config);
    zorel_context_free(context);
    zorel_config_free(config);
    return 0;
}
