// SPDX-License-Identifier: GPL-3.0-or-later
// kolmira spell: the Bengali spell checker on the command line.
//   kolmira spell check [TEXT...]   first misspelled word, where it is (in
//                                    characters, from 1) and the word count;
//                                    TEXT is always text: --file FILE reads a
//                                    file, and with neither standard input is
//                                    read; --count-only; --all; --json (ranges
//                                    as UTF-16 offsets, as editors take them)
//   kolmira spell suggest WORD...   up to eight guesses per word
// --dictionary FILE loads another word list of the same shape; --verbose
// shows the checker's log lines.
#include "command.h"
#include "data_location.h"

#include "app/spell/log.h"
#include "app/spell/spell_server.h"
#include "app/spell/unicode_text.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SpellOptions {
    std::string dictionary;
    std::vector<std::string> text;
    std::string file;
    std::vector<std::string> words;
    bool countOnly = false;
    bool all = false;
    bool json = false;
    bool verbose = false;
    bool plainOrder = false;
};

// The checker's log is for the provider's host; here it shows on request,
// warnings and errors always.
void quietLog(bool verbose) {
    if (verbose) return;
    kolmira::setLogSink([](kolmira::LogLevel level, std::string_view message) {
        if (level != kolmira::LogLevel::Info) std::cerr << message << '\n';
    });
}

// Counts characters (Unicode scalars) of a UTF-16 text up to the words it
// is asked about in text order, going on from where it stopped: counting
// from the start for every word would make a long text quadratic.
class CharacterCounter {
public:
    explicit CharacterCounter(std::u16string_view text) : text_(text) {}

    // "at character 21, length 3": counted in characters, the first being 1.
    std::string where(kolmira::TextRange range) {
        const std::size_t start = countTo(range.location);
        const std::size_t length = countTo(range.location + range.length) - start;
        return "at character " + std::to_string(start + 1) + ", length " + std::to_string(length);
    }

private:
    std::size_t countTo(std::size_t units) {
        if (units < units_) units_ = count_ = 0;  // asked about an earlier place
        for (; units_ < units && units_ < text_.size(); ++units_)
            if (text_[units_] < 0xDC00 || text_[units_] > 0xDFFF) ++count_;
        return count_;
    }

    std::u16string_view text_;
    std::size_t units_ = 0;
    std::size_t count_ = 0;
};

std::string readText(const SpellOptions& options) {
    if (!options.file.empty()) {
        std::ifstream in(options.file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad() || !in.is_open()) {
            std::cerr << "kolmira spell: cannot read " << options.file << '\n';
            throw kolmira::cli::ExitStatus{2};
        }
        return text;
    }
    if (options.text.empty())
        return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    std::string text;
    for (const auto& part : options.text) {
        if (!text.empty()) text += ' ';
        text += part;
    }
    return text;
}

// A list that cannot be used ends the command with status 2: an empty
// checker would report every Bengali word as misspelled. Without a list
// chosen, the program's own (see data_location.h).
std::unique_ptr<kolmira::KolmiraSpellServerDelegate> loadChecker(const SpellOptions& options) {
    std::string list = options.dictionary;
    if (list.empty()) {
        const char* chosen = std::getenv("KOLMIRA_SPELL_DICTIONARY");
        list = chosen && *chosen ? kolmira::spellDictionaryPath() : kolmira::cli::data_location().dictionary.string();
    }
    auto checker =
        options.dictionary.empty()
            ? std::make_unique<kolmira::KolmiraSpellServerDelegate>(kolmira::spellFilesFor(list))
            : std::make_unique<kolmira::KolmiraSpellServerDelegate>(kolmira::spellFilesFor(list), list);
    if (!checker->loaded()) {
        std::cerr << "kolmira spell: cannot use the word list " << checker->loadError() << '\n';
        throw kolmira::cli::ExitStatus{2};
    }
    return checker;
}

kolmira::GuessOrder guessOrder(const SpellOptions& options) {
    return options.plainOrder ? kolmira::GuessOrder::Plain : kolmira::spellGuessOrder();
}

std::string joinGuesses(const std::vector<std::string>& guesses) {
    std::string line;
    for (const auto& guess : guesses) {
        if (!line.empty()) line += ", ";
        line += guess;
    }
    return line.empty() ? "(no guesses)" : line;
}

// Exit status: 0 when every word is spelled right, 1 when one is not.
void runCheck(const SpellOptions& options) {
    quietLog(options.verbose);
    const std::string text = readText(options);
    const auto checker = loadChecker(options);
    const std::u16string utf16 = kolmira::toUtf16(text);
    std::size_t wordCount = 0;

    if (options.json) {
        nlohmann::json misspelled = nlohmann::json::array();
        auto add = [&](kolmira::TextRange range, bool guesses) {
            const std::string word = kolmira::toUtf8(std::u16string_view(utf16).substr(range.location, range.length));
            nlohmann::json entry{{"word", word}, {"offset", range.location}, {"length", range.length}};
            if (guesses) entry["guesses"] = checker->suggestGuesses(word, guessOrder(options));
            misspelled.push_back(std::move(entry));
        };
        if (options.all) {
            checker->forEachWord(utf16, [&](kolmira::TextRange range, bool wrong) {
                ++wordCount;
                if (wrong) add(range, true);
                return true;
            });
        } else {
            const kolmira::TextRange range = checker->findMisspelledWord(utf16, wordCount, false);
            if (range.found()) add(range, false);
        }
        std::cout << nlohmann::json{{"words", wordCount}, {"misspelled", misspelled}}.dump() << '\n';
        throw kolmira::cli::ExitStatus{misspelled.empty() ? 0 : 1};
    }

    if (options.all && !options.countOnly) {
        std::size_t misspelled = 0;
        CharacterCounter counter(utf16);
        checker->forEachWord(utf16, [&](kolmira::TextRange range, bool wrong) {
            ++wordCount;
            if (!wrong) return true;
            ++misspelled;
            const std::string word = kolmira::toUtf8(std::u16string_view(utf16).substr(range.location, range.length));
            std::cout << word << " (" << counter.where(range)
                      << "): " << joinGuesses(checker->suggestGuesses(word, guessOrder(options)))
                      << '\n';
            return true;
        });
        if (misspelled == 0) std::cout << "No misspelled word.\n";
        std::cout << "Words: " << wordCount << ", misspelled: " << misspelled << '\n';
        throw kolmira::cli::ExitStatus{misspelled == 0 ? 0 : 1};
    }

    const kolmira::TextRange range = checker->findMisspelledWord(utf16, wordCount, options.countOnly);
    if (!options.countOnly) {
        if (range.found()) {
            const std::string word = kolmira::toUtf8(std::u16string_view(utf16).substr(range.location, range.length));
            std::cout << "Misspelled: " << word << ' ' << CharacterCounter(utf16).where(range)
                      << '\n';
        } else {
            std::cout << "No misspelled word.\n";
        }
    }
    std::cout << "Words: " << wordCount << '\n';
    throw kolmira::cli::ExitStatus{range.found() ? 1 : 0};
}

void runSuggest(const SpellOptions& options) {
    quietLog(options.verbose);
    const auto checker = loadChecker(options);
    for (const auto& word : options.words) {
        std::cout << word << ": " << joinGuesses(checker->suggestGuesses(word, guessOrder(options))) << '\n';
    }
}

void setup_spell(CLI::App& app) {
    auto options = std::make_shared<SpellOptions>();
    CLI::App* spell = app.add_subcommand("spell", "Check Bengali spelling");
    spell->require_subcommand(1);
    spell->add_option("--dictionary", options->dictionary,
                      "Word list to use (a JSON object of arrays of strings)")
        ->check(CLI::ExistingFile);
    spell->add_flag("--verbose", options->verbose, "Show the checker's log lines (words loaded)");
    spell->add_flag("--plain-order", options->plainOrder,
                    "Order guesses by edit distance, length and text only (also "
                    "KOLMIRA_SPELL_GUESS_ORDER=plain, or the setting spell-guess-order)");

    CLI::App* check = spell->add_subcommand(
        "check", "Find the first misspelled word (exit status 1 when there is one)");
    auto* textOption = check->add_option("text", options->text, "Text to check, never a file name (see --file)");
    check->add_option("--file", options->file, "Check the text of this file")
        ->check(CLI::ExistingFile)
        ->excludes(textOption);
    check->add_flag("--json", options->json,
                    "Print JSON: the word count and the misspelled words with UTF-16 offsets");
    check->add_flag("--count-only", options->countOnly, "Only count the words");
    check->add_flag("--all", options->all, "List every misspelled word with its guesses");
    check->fallthrough();
    check->callback([options] { runCheck(*options); });

    CLI::App* suggest = spell->add_subcommand("suggest", "Up to eight guesses for each word");
    suggest->add_option("words", options->words, "Words to find guesses for")->required();
    suggest->fallthrough();
    suggest->callback([options] { runSuggest(*options); });
}

}  // namespace

KOLMIRA_REGISTER_COMMAND("spell", setup_spell);
