// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spell/spell_server.h"

#include "app/settings/shared_suite.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

namespace kolmira {

namespace {

// Chooses, from environment variables and from what lies beside the word list, the files the spell
// checker reads, and builds from them the one checker the process shares. spellServerDelegate()
// takes the word list path, turns it into a set of files and hands that to the checker once, so
// later changes to those variables do not reach it. The guess order is worked out afresh at every
// call, from a variable first and then from the shared settings file.
constexpr const char* installedList = KOLMIRA_DATA_INSTALL_DIR "/data/dictionary.json";
constexpr const char* inTreeList = KOLMIRA_SOURCE_DIR "/data/dictionary.json";

bool present(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload does not throw; a path that cannot be examined counts as absent.
    return std::filesystem::exists(path, error);
}

}  // namespace

std::string spellDictionaryPath() {
    if (const char* chosen = std::getenv("KOLMIRA_SPELL_DICTIONARY"); chosen && *chosen)
        return chosen;
    // The installed list only: a checker never guesses at a source tree.
    return installedList;
}

SpellFiles spellFilesFor(const std::string& wordList) {
    namespace fs = std::filesystem;
    SpellFiles files;
    files.wordList = wordList;
    const fs::path list(wordList);
    // Being set is enough here: an empty value leaves the index empty and skips the choices below,
    // so the checker builds from the word list.
    if (const char* chosen = std::getenv("KOLMIRA_SPELL_INDEX")) {
        files.index = chosen;
    } else if (wordList == installedList) {
        files.index = KOLMIRA_SPELL_INDEX_INSTALL_FILE;
    } else if (wordList == inTreeList) {
        files.index = KOLMIRA_BUILD_INDEX;
    } else if (fs::path beside = fs::path(list).replace_extension(".index"); present(beside)) {
        files.index = beside.string();
    }
    if (const fs::path table = list.parent_path() / "frequency.tsv"; present(table))
        files.frequencies = table.string();
    if (const fs::path table = list.parent_path() / "english.tsv"; present(table))
        files.loanwords = table.string();
    if (const fs::path table = list.parent_path() / "english_spellings.txt"; present(table))
        files.borrowedSpellings = table.string();
    const char* forms = std::getenv("KOLMIRA_SPELL_WORD_FORMS");
    const bool listOnly = forms && std::string_view(forms) == "off";
    // With the endings off or suffix.json absent, suffixes stays empty and the two tables of heads
    // below are left out too, so this choice has to come before them.
    if (const fs::path table = list.parent_path() / "suffix.json"; !listOnly && present(table))
        files.suffixes = table.string();
    if (const fs::path table = list.parent_path() / "compound_heads.txt";
        !files.suffixes.empty() && present(table))
        files.compoundHeads = table.string();
    if (const fs::path table = list.parent_path() / "sandhi_heads.txt";
        !files.suffixes.empty() && present(table))
        files.sandhiHeads = table.string();

    return files;
}

GuessOrder spellGuessOrder() {
    // An unset, empty or unrecognised value falls through to the stored setting.
    if (const char* chosen = std::getenv("KOLMIRA_SPELL_GUESS_ORDER"); chosen && *chosen) {
        if (std::string_view(chosen) == plainSpellGuessOrder) return GuessOrder::Plain;
        if (std::string_view(chosen) == likelySpellGuessOrder) return GuessOrder::Likely;
    }
    // The store is opened once its file exists (opening would make the
    // directory, which is not ours to make inside every application that
    // checks spelling); each read then sees the file's latest contents.
    static std::mutex opening;
    static std::unique_ptr<SettingsStore> store;
    const SettingsStore* settings = nullptr;
    {
        const std::lock_guard lock(opening);
        if (!store && present(sharedSuiteFile()))
            store = SettingsStore::openFile(sharedSuiteFile());
        // The store is not replaced once it is open, so the pointer stays good after the lock is
        // released.
        settings = store.get();
    }
    if (!settings) return GuessOrder::Likely;
    return storedSpellGuessOrder(*settings) == plainSpellGuessOrder ? GuessOrder::Plain
                                                                    : GuessOrder::Likely;
}

const KolmiraSpellServerDelegate& spellServerDelegate() {
    // A function-local static is built exactly once, even when several
    // threads ask first at the same moment.
    static const KolmiraSpellServerDelegate delegate(spellFilesFor(spellDictionaryPath()));
    return delegate;
}

void startSpellServer() { (void)spellServerDelegate(); }

}  // namespace kolmira
