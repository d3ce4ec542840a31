// SPDX-License-Identifier: GPL-3.0-or-later
// kolmira keys: types keys on a fixed keyboard layout through an engine
// context and prints what a front end would show.
#include "command.h"
#include "layouts.h"
#include "text_io.h"

#include "engine/base/utf8.h"
#include "engine/fixed/layout.h"
#include "engine/include/zorel.h"
#include "engine/interface/context.h"
#include "engine/method/config.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Simulates typing on a fixed layout, one input character at a time. run_keys resolves the layout,
// has it checked and builds an Engine; a character with a key code then replaces the engine's
// current suggestion, while one without a code moves the current word into the committed text kept
// by run_keys. Output is that text plus whatever is still being typed. Failures print a message to
// standard error and leave by throwing ExitStatus 1.
struct KeysOptions {
    std::string layout;
    std::string keys;
    bool trace = false;
    bool suggest = false;
    bool english = false;
    bool bijoy = false;
    bool auto_vowel = false;
    bool auto_chandra = false;
    bool traditional_kar = false;
    bool old_reph = false;
    bool old_kar_order = false;
    bool numpad = false;
    bool straight_quotes = false;
};

// One engine context with the command's options, and its last answer.
class Engine {
public:
    Engine(const KeysOptions& options, const std::string& layout_path) {
        zorel::Config config;
        if (!config.set_layout_file_path(layout_path)) {
            std::cerr << "kolmira keys: cannot use layout file " << layout_path << '\n';
            throw kolmira::cli::ExitStatus{1};
        }
        config.set_fixed_suggestion(options.suggest);
        config.set_suggestion_include_english(options.english);
        config.set_ansi_encoding(options.bijoy);
        config.set_fixed_auto_vowel(options.auto_vowel);
        config.set_fixed_auto_chandra(options.auto_chandra);
        config.set_fixed_traditional_kar(options.traditional_kar);
        config.set_fixed_old_reph(options.old_reph);
        config.set_fixed_old_kar_order(options.old_kar_order);
        config.set_fixed_numpad(options.numpad);
        // The one inverted option: the flag asks for straight quotes, the setting turns smart ones
        // on.
        config.set_smart_quote(!options.straight_quotes);
        context_ = zorel::TypingContext::new_with_config(config);
    }

    // The answer is kept because commit, pre_edit and state all read it instead of asking the
    // engine again.
    void key(zorel::KeyCode code) { suggestion_ = context_->get_suggestion_for_key(code, 0, 0); }

    // The text a commit key would insert: the first candidate's pre-edit text.
    std::string commit() {
        // Read first, since the suggestion is emptied below.
        std::string text = pre_edit();
        // With two spaces in a row, the second finds an empty suggestion and adds no text; the
        // engine hears of a commit only while it reports an open session. Index 0 is the same
        // candidate whose text was just read.
        if (context_->ongoing_input_session()) context_->candidate_committed(0);
        // Without this, the next character that has no key would append the same word again.
        suggestion_ = zorel::Suggestion::empty();
        return text;
    }

    std::string pre_edit() const {
        if (suggestion_.is_empty()) return {};
        return suggestion_.get_pre_edit_text(0);
    }

    // "buffer [candidate | candidate | ...]" or the lonely text.
    std::string state() const {
        // A lonely suggestion is shown as bare text; otherwise a buffer "ab" with candidates x and
        // y gives "ab [x | y]".
        if (suggestion_.is_lonely()) return pre_edit();
        std::string out = suggestion_.get_auxiliary_text() + " [";
        const auto& candidates = suggestion_.get_suggestions();
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (i) out += " | ";
            out += candidates[i];
        }
        return out + "]";
    }

private:
    std::unique_ptr<zorel::TypingContext> context_;
    // The default value is read when the keys begin with a character that has no key code, because
    // commit then runs before key.
    zorel::Suggestion suggestion_;
};

// The engine tolerates a layout it cannot read (every key then gives
// nothing); on the command line that is a mistake worth reporting.
void check_layout(const std::string& path) {
    // A throwaway configuration: the layout is parsed only to learn whether it can be, and Engine
    // sets up its own.
    zorel::Config config;
    bool usable = false;
    try {
        // The order matters: the layout is dereferenced only after the path was accepted and the
        // layout tested. An exception along the way counts as unusable too, so the user gets the
        // same message.
        usable = config.set_layout_file_path(path) && config.get_layout() &&
                 zorel::Layout::parse(*config.get_layout()).has_value();
    } catch (const std::exception&) {
        usable = false;
    }
    if (!usable) {
        std::cerr << "kolmira keys: " << path
                  << " is not a layout file (a JSON object whose \"layout\" member maps key "
                     "names to texts)\n";
        throw kolmira::cli::ExitStatus{1};
    }
}

void run_keys(const KeysOptions& options) {
    const auto path = kolmira::cli::find_layout(options.layout);
    if (!path) {
        std::cerr << "kolmira keys: no layout file or shipped layout named \"" << options.layout
                  << "\" (see kolmira layouts)\n";
        throw kolmira::cli::ExitStatus{1};
    }
    // Comes before the Engine, whose constructor stops only on a path the configuration refuses,
    // not on contents that fail to parse.
    check_layout(path->string());
    Engine engine(options, path->string());

    // Characters without a key code (space, line breaks, non-ASCII) end the
    // word as a front end would: the pre-edit text is committed, then the
    // character itself follows.
    std::string committed;
    const std::string_view keys = options.keys;
    for (std::size_t pos = 0; pos < keys.size();) {
        const std::size_t start = pos;
        const char32_t c = zorel::utf8::decode_next(keys, pos);
        // decode_next has moved pos past the character, so this is its original bytes. A Bengali
        // letter starting at byte 4 leaves pos at 7 and gives three bytes.
        const std::string_view raw = keys.substr(start, pos - start);
        const zorel::KeyCode code = tenvo_keycode_for_char(static_cast<std::uint32_t>(c));
        if (code != 0) {
            engine.key(code);
        } else {
            // The word goes in before the character that ended it, so a space lands after the
            // word.
            committed += engine.commit();
            committed += raw;
        }
        // Each trace line repeats all the text committed so far, followed by the state of the word
        // in progress.
        if (options.trace) std::cout << raw << '\t' << committed << engine.state() << '\n';
    }
    // The last word is shown without being committed to the engine. A trace has already shown it
    // on its final line.
    if (!options.trace) std::cout << committed << engine.pre_edit() << '\n';
    kolmira::cli::finish_output("keys");
}

void setup_keys(CLI::App& app) {
    auto o = std::make_shared<KeysOptions>();
    auto* command = app.add_subcommand(
        "keys",
        "Type KEYS, one character per key, on a fixed keyboard layout and print the "
        "pre-edit text. A space or other character without a key commits the word.");
    command->add_option("--layout", o->layout, "Layout file, or the id or name of a shipped layout")
        ->required();
    command->add_option("keys", o->keys, "The characters of the keys to press")->required();
    command->add_flag("--trace", o->trace,
                      "Print the state after every key: key, buffer and candidates");
    command->add_flag("--suggest", o->suggest, "Complete words and list candidates");
    command->add_flag("--english", o->english, "Offer the typed keys among the candidates");
    command->add_flag("--bijoy", o->bijoy, "Show the pre-edit text in the Bijoy encoding");
    command->add_flag("--auto-vowel", o->auto_vowel,
                      "A vowel sign that cannot attach becomes its full vowel");
    command->add_flag("--auto-chandra", o->auto_chandra,
                      "Move a candrabindu behind the vowel sign typed after it");
    command->add_flag("--traditional-kar", o->traditional_kar,
                      "Keep u, uu and vocalic r signs apart from their consonant");
    command->add_flag("--old-reph", o->old_reph, "Reph is typed after its consonant cluster");
    command->add_flag("--old-kar-order", o->old_kar_order,
                      "i, e and oi signs are typed before their consonant");
    command->add_flag("--numpad", o->numpad, "Map the numeric pad through the layout");
    command->add_flag("--straight-quotes", o->straight_quotes,
                      "Keep straight quotes in candidates");
    // Capturing the pointer by value keeps the struct alive after setup returns, as the options
    // above write into its fields during parsing.
    command->callback([o] { run_keys(*o); });
}

}  // namespace

KOLMIRA_REGISTER_COMMAND("keys", setup_keys);
