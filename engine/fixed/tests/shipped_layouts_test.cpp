// SPDX-License-Identifier: GPL-3.0-or-later
// Typing a real sentence on every layout shipped in data/layouts.
#include "engine/interface/context.h"
#include "engine/method/keycodes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace zorel {
namespace {

// Types one Bengali sentence through TypingContext on each JSON layout in data/layouts, and a
// conjunct with a numeric pad digit on one of them. keys_by_text() turns a layout file around into
// a map from text to key press, so the same words can be typed wherever a layout puts its letters.
// Each word's pre-edit text is collected and then committed before the next word starts.
struct Press {
    KeyCode key;
    // 0 for the Normal layer, MODIFIER_ALTGR for the AltGr layer.
    Modifiers modifier;
};

// Which key (and layer) of a layout types each text, Normal layer first.
std::map<std::string, Press> keys_by_text(const std::filesystem::path& path) {
    std::map<std::string, KeyCode> by_label;
    // The counter is wider than 16 bits, so it can pass 0xFFFF and end the loop.
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        // Numeric pad codes are left out, so that a label leads to its main-keyboard key.
        if (is_defined_keycode(static_cast<KeyCode>(code)) &&
            !is_numpad_keycode(static_cast<KeyCode>(code)))
            by_label.emplace(keycode_layout_label(static_cast<KeyCode>(code)),
                             static_cast<KeyCode>(code));
    }
    std::ifstream file(path);
    const auto layout = nlohmann::json::parse(file).at("layout");
    std::map<std::string, Press> presses;
    // The order matters: emplace() keeps the first entry, so a text found on both layers is typed
    // without AltGr.
    for (const char* layer : {"_Normal", "_AltGr"}) {
        for (const auto& [name, text] : layout.items()) {
            if (!name.starts_with("Key_") || !name.ends_with(layer)) continue;
            // For "Key_a_Normal", 12 characters less 4 for "Key_" and 7 for "_Normal" leave 1, the
            // label "a".
            const std::string label = name.substr(4, name.size() - 4 - std::strlen(layer));
            const Modifiers modifier = std::string(layer) == "_AltGr" ? MODIFIER_ALTGR : 0;
            // at() throws on a label that no key code has, which fails the test.
            presses.emplace(text.get<std::string>(), Press{by_label.at(label), modifier});
        }
    }
    return presses;
}

// Starts from the source directory, so the working directory does not matter. The order of the
// paths is unspecified.
std::vector<std::filesystem::path> shipped_layouts() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(KOLMIRA_SOURCE_DIR) / "data" / "layouts"))
        if (entry.path().extension() == ".json") paths.push_back(entry.path());
    return paths;
}

TEST(ShippedLayouts, EveryLayoutTypesASentence) {
    // Words as sequences of key texts; a full vowel is typed as its sign
    // where it cannot attach, which auto vowel forming turns into the vowel.
    const std::vector<std::vector<std::string>> words = {
        {"া", "ম", "ি"},
        {"ব", "া", "ং", "ল", "া", "\u09DF"},
        {"গ", "া", "ন"},
        {"গ", "া", "ি", "।"},
    };
    const auto paths = shipped_layouts();
    // Keeps the loop from passing on an empty directory; adding or removing a layout means
    // changing this number.
    ASSERT_EQ(paths.size(), 8u);
    for (const auto& path : paths) {
        SCOPED_TRACE(path.filename().string());
        const auto presses = keys_by_text(path);
        Config config;
        ASSERT_TRUE(config.set_layout_file_path(path.string()));
        // Needed for the words as listed: the leading া of the first becomes আ, and ি after গা
        // becomes ই.
        config.set_fixed_auto_vowel(true);
        auto context = TypingContext::new_with_config(config);
        std::string sentence;
        for (const auto& word : words) {
            Suggestion answer;
            for (const auto& text : word) {
                // Checked before at(), so a failure names the text the layout lacks.
                ASSERT_TRUE(presses.contains(text)) << text;
                const Press press = presses.at(text);
                answer = context->get_suggestion_for_key(press.key, press.modifier, 0);
            }
            // Spaces are added here and are not typed on the layout.
            if (!sentence.empty()) sentence += ' ';
            sentence += answer.get_pre_edit_text(0);
            // Ends the session, so the next word starts with an empty buffer.
            context->candidate_committed(0);
        }
        EXPECT_EQ(sentence, "আমি বাংলা\u09DF গান গাই।");
    }
}

TEST(ShippedLayouts, ProbhatConjunctAndNumericPad) {
    Config config;
    ASSERT_TRUE(config.set_layout_file_path(
        (std::filesystem::path(KOLMIRA_SOURCE_DIR) / "data" / "layouts" / "bd-probhat.json")
            .string()));
    // Without a commit in between, the digit must join the conjunct in one buffer, giving ক্ষ৫.
    config.set_fixed_numpad(true);
    auto context = TypingContext::new_with_config(config);
    // k ্ ষ: the conjunct ক্ষ, then the numeric pad's 5.
    context->get_suggestion_for_key(keycode_for_char('k'), 0, 0);
    context->get_suggestion_for_key(keycode_for_char('/'), 0, 0);
    context->get_suggestion_for_key(keycode_for_char('S'), 0, 0);
    const Suggestion answer = context->get_suggestion_for_key(0x004C, 0, 0);
    EXPECT_EQ(answer.get_lonely_suggestion(), "ক্ষ৫");
}

}  // namespace
}  // namespace zorel
