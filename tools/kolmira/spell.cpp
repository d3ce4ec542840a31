// kolmira spell: the Bengali spell checker on the command line.
//   kolmira spell check [TEXT...]   first misspelled word, its UTF-16 range and
//                                    the word count (text from standard input
//                                    when none is given); --count-only; --all
//   kolmira spell suggest WORD...   up to eight guesses per word
// --dictionary FILE loads another word list of the same shape.
#include "command.h"

#include "app/spell/spell_server.h"
#include "app/spell/unicode_text.h"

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
    std::vector<std::string> words;
    bool countOnly = false;
    bool all = false;
    bool plainOrder = false;
};

// A list that cannot be used ends the command with status 2: an empty
// checker would report every Bengali word as misspelled.
std::unique_ptr<kolmira::KolmiraSpellServerDelegate> loadChecker(const SpellOptions& options) {
    auto checker =
        options.dictionary.empty()
            ? std::make_unique<kolmira::KolmiraSpellServerDelegate>(
                  kolmira::spellFilesFor(kolmira::spellDictionaryPath()))
            : std::make_unique<kolmira::KolmiraSpellServerDelegate>(
                  kolmira::spellFilesFor(options.dictionary), options.dictionary);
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
    std::string text;
    if (options.text.empty()) {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        for (const auto& part : options.text) {
            if (!text.empty()) text += ' ';
            text += part;
        }
    }
    const auto checker = loadChecker(options);
    const std::u16string utf16 = kolmira::toUtf16(text);
    std::size_t wordCount = 0;

    if (options.all && !options.countOnly) {
        std::size_t misspelled = 0;
        checker->forEachWord(utf16, [&](kolmira::TextRange range, bool wrong) {
            ++wordCount;
            if (!wrong) return true;
            ++misspelled;
            const std::string word = kolmira::toUtf8(std::u16string_view(utf16).substr(range.location, range.length));
            std::cout << word << " (" << range.location << ", " << range.length
                      << "): " << joinGuesses(checker->suggestGuesses(word, guessOrder(options))) << '\n';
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
            std::cout << "Misspelled: " << word << " at UTF-16 offset " << range.location
                      << ", length " << range.length << '\n';
        } else {
            std::cout << "No misspelled word.\n";
        }
    }
    std::cout << "Words: " << wordCount << '\n';
    throw kolmira::cli::ExitStatus{range.found() ? 1 : 0};
}

void runSuggest(const SpellOptions& options) {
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
    spell->add_flag("--plain-order", options->plainOrder,
                    "Order guesses by edit distance, length and text only "
                    "(also KOLMIRA_SPELL_GUESS_ORDER=plain)");

    CLI::App* check = spell->add_subcommand(
        "check", "Find the first misspelled word (exit status 1 when there is one)");
    check->add_option("text", options->text, "Text to check (standard input when none)");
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
