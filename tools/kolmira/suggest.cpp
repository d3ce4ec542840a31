// SPDX-License-Identifier: GPL-3.0-or-later
// kolmira suggest: the ranked candidates of Roman words, as typing each word
// key by key gives them, with each candidate's kind and score and the index
// of the user's earlier choice.
#include "command.h"
#include "data_location.h"
#include "text_io.h"

#include "app/base/utf8.h"
#include "app/settings/kolmira_settings.h"
#include "app/settings/xdg_paths.h"
#include "engine/base/utf8.h"
#include "engine/data/data.h"
#include "engine/method/config.h"
#include "engine/phonetic/candidate_builder.h"
#include "engine/userdata/journaled_table.h"
#include "engine/userdata/learned_words.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Replays each Roman word through a CandidateBuilder, one longer beginning at a time, and prints
// the ranking of the last beginning as indented text or as one JSON array. The subcommand's
// callback hands the parsed options to run_suggest, which settles the configuration, loads the
// user's tables, ranks the words given by --after to make them the context, and then ranks the
// requested words. Every word goes through the same builder, selection table and configuration, so
// a setting has to be made before the words it is meant to affect.
struct SuggestOptions {
    std::vector<std::string> words;
    std::string user_dir;
    bool json = false;
    bool no_english = false;
    bool no_casual = false;
    std::string after;
    bool no_model = false;
};

// These names appear in both the text and the JSON output, so renaming one changes what scripts
// read. The switch has no default, which lets a compiler warn about an enumerator without a case;
// at run time such a value gives "?".
const char* kind_name(zorel::RankKind kind) {
    switch (kind) {
        case zorel::RankKind::Leading: return "Leading";
        case zorel::RankKind::Emoji: return "Emoji";
        case zorel::RankKind::Scored: return "Scored";
        case zorel::RankKind::Trailing: return "Trailing";
    }
    return "?";
}

void run_suggest(const SuggestOptions& options) {
    zorel::Config config;
    // The directory the front ends remember choices in, unless told; before
    // anything was typed it does not exist yet, and nothing is remembered.
    const bool told = !options.user_dir.empty();
    const std::string user_dir = told ? options.user_dir : kolmira::userDataDirectory().string();
    // A refused directory ends the command only when the user named it. With the default directory
    // it merely leaves `remembered` false, and each load below is skipped.
    const bool remembered = config.set_user_dir(user_dir);
    if (told && !remembered) {
        std::cerr << "kolmira suggest: no such directory: " << options.user_dir << "\n";
        throw kolmira::cli::ExitStatus{2};
    }
    config.set_phonetic_suggestion(true);
    config.set_suggestion_include_english(!options.no_english);
    // The flag can only switch casual typing off: a user who has it off in the settings keeps it
    // off here.
    config.set_casual_typing(!options.no_casual && kolmira::KolmiraSettings::casualTyping());
    // Reads casual typing back from the configuration, so this must follow the line above;
    // --no-casual therefore switches the model off as well.
    config.set_spelling_model(config.get_casual_typing() && !options.no_model &&
                              kolmira::KolmiraSettings::spellingModel());
    config.set_spelling_model_file(kolmira::cli::data_location().spelling_model.string());

    // Read only: nothing is recorded, so nothing is written.
    zorel::JournaledTable selections(remembered ? config.get_user_phonetic_selection_data() : "");
    zorel::LoadedTable autocorrect;
    zorel::LearnedWords learned;
    if (remembered) {
        const zorel::LoadedTable::Status selections_status = selections.load();
        autocorrect = zorel::load_string_table(config.get_user_phonetic_autocorrect());
        // Only these two states are reported, and the run goes on. The message goes to standard
        // error so that JSON on standard output stays parseable.
        for (const auto status : {selections_status, autocorrect.status}) {
            if (status == zorel::LoadedTable::Status::Corrupt ||
                status == zorel::LoadedTable::Status::Unreadable) {
                std::cerr << "kolmira suggest: ignoring an unreadable user file in "
                          << config.get_user_dir() << "\n";
            }
        }
        learned.load(config.get_user_word_frequency());
    }
    // A reference into `selections`, which must therefore outlive every call of `type`.
    zorel::StringMap& chosen = selections.table();
    // The table is moved out, so `autocorrect` is finished with here; its status was read above.
    zorel::CandidateBuilder builder(std::move(autocorrect.table));
    const zorel::Data data;
    // Returns the ranking of the whole word. A null `context` means that no words precede it.
    auto type = [&](const std::string& word, const zorel::PrecedingWords* context) {
        // Key by key, as the phonetic method asks, so that suffixed forms
        // find their roots among the word's beginnings.
        zorel::CandidateBuilder::Result result;
        // decode_next moves `end` past one whole character, so no beginning is cut inside a
        // multibyte one: "ami" is asked as "a", "am", "ami".
        for (std::size_t end = 0; end < word.size();) {
            zorel::utf8::decode_next(word, end);
            result = builder.suggest(std::string_view(word).substr(0, end), data, chosen, config,
                                     &learned, context);
        }
        // An empty word never enters the loop; the builder is still asked once, so the result is
        // its answer and not a default one.
        if (word.empty()) result = builder.suggest(word, data, chosen, config, &learned, context);
        return result;
    };

    // The words before, last first: Bengali as given, Roman as typing it
    // offers first.
    std::vector<std::string> before;
    {
        // Extraction splits at white space and never yields an empty word, so word[0] below
        // exists. An empty --after leaves `before` empty.
        std::istringstream words(options.after);
        for (std::string word; words >> word;) {
            // The first byte decides for the whole word: below 0x80 it is ASCII and the word is
            // typed as Roman, otherwise it is kept as given.
            if (static_cast<unsigned char>(word[0]) < 0x80) {
                const auto typed = type(word, nullptr);
                // A Roman word without candidates stays in the context as it was written.
                if (!typed.ranks.empty()) word = typed.ranks.front().text();
            }
            // Inserting at the front puts the nearest word at index 0: "x y z" becomes z, y, x, of
            // which only z and y are used below.
            before.insert(before.begin(), word);
        }
    }
    zorel::LearnedWords pairs;
    if (remembered) pairs.load(config.get_user_word_pairs());
    // Holds views into the strings of `before` and a pointer to `pairs`, so neither may change or
    // go away while words are ranked.
    const zorel::PrecedingWords preceding{
        before.size() > 0 ? std::string_view(before[0]) : std::string_view(),
        before.size() > 1 ? std::string_view(before[1]) : std::string_view(), &pairs};
    // Set only now, so the --after words themselves were ranked without this setting being
    // changed.
    config.set_casual_context(!before.empty());
    const zorel::PrecedingWords* context = before.empty() ? nullptr : &preceding;

    nlohmann::json all = nlohmann::json::array();
    for (const std::string& word : options.words) {
        const zorel::CandidateBuilder::Result result = type(word, context);

        if (options.json) {
            nlohmann::json candidates = nlohmann::json::array();
            for (const auto& rank : result.ranks)
                candidates.push_back({{"text", rank.text()},
                                      {"kind", kind_name(rank.kind())},
                                      {"score", rank.score()}});
            // "remembered" is null when there is no earlier choice, which keeps that case apart
            // from a choice of index 0.
            all.push_back(
                {{"input", word},
                 {"remembered", result.remembered ? nlohmann::json(result.previous_selection)
                                                  : nlohmann::json(nullptr)},
                 {"candidates", std::move(candidates)}});
            continue;
        }
        // Text from the user's files is shown escaped where it holds control
        // characters: printed raw they would reach the terminal.
        std::cout << kolmira::escapeControls(word) << "\n";
        for (std::size_t i = 0; i < result.ranks.size(); ++i) {
            const auto& rank = result.ranks[i];
            // previous_selection counts only when `remembered` is true; otherwise candidate 0
            // could be marked by mistake.
            const bool marked = result.remembered && i == result.previous_selection;
            std::cout << (marked ? "  * " : "    ") << i << "  "
                      << kolmira::escapeControls(rank.text()) << "  (" << kind_name(rank.kind())
                      << " " << int(rank.score()) << ")\n";
        }
    }
    // Dumped once, so the output is a single document. Bengali stays unescaped, and invalid UTF-8
    // is replaced where the library's default would throw.
    if (options.json)
        std::cout << all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    kolmira::cli::finish_output("suggest");
}

void setup_suggest(CLI::App& app) {
    // The options are bound to members of this object and filled in when the command line is
    // parsed, after this function has returned. The callback's copy of the shared pointer keeps
    // the object alive until then.
    auto options = std::make_shared<SuggestOptions>();
    CLI::App* command = app.add_subcommand(
        "suggest",
        "Ranked candidates of Roman words, as typing them gives (* marks your earlier choice, "
        "if you made one)");
    command->add_option("words", options->words, "Roman words, each typed key by key")->required();
    command
        ->add_option("--user-dir", options->user_dir,
                     "User directory with phonetic-candidate-selection.json and autocorrect.json "
                     "(default: $XDG_DATA_HOME/kolmira, where typing remembers choices)")
        ->check(kolmira::cli::utf8_path());
    // One string holds all the words, so several of them need quoting in a shell.
    command->add_option(
        "--after", options->after,
        "The words typed before, in order (Bengali, or Roman taken as typing offers it first): "
        "casual typing ranks by them too");
    command->add_flag("--json", options->json, "Print JSON for scripts");
    command->add_flag("--no-english", options->no_english, "Leave out the typed Roman text");
    command->add_flag("--no-casual", options->no_casual,
                      "The scheme's own order: no chat spellings, word frequencies or learning "
                      "(also: kolmira settings set casual-typing false)");
    command->add_flag("--no-model", options->no_model,
                      "Casual typing without the learned spelling model (its fit costs and "
                      "spellings beyond the word list; also: kolmira settings set spelling-model "
                      "false)");
    command->callback([options] { run_suggest(*options); });
}

}  // namespace

KOLMIRA_REGISTER_COMMAND("suggest", setup_suggest);
