// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the prebuilt spell index at build time:
//   kolmira_make_spell_index WORDS.json LOANWORDS.tsv FREQUENCY.tsv BORROWED.txt OUT.index
// The loanwords (the English-in-Bengali words the input method types) are
// correct words as much as the list's; the borrowed spellings (one a line)
// are correct but never guessed.
#include "app/spell/spell_index_file.h"
#include "app/spell/spell_server_delegate.h"
#include "app/spell/word_forms.h"
#include "app/spell/word_frequencies.h"
#include "app/spell/word_list_file.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: kolmira_make_spell_index WORDS.json LOANWORDS.tsv FREQUENCY.tsv "
                     "BORROWED.txt OUT.index\n");
        return 2;
    }
    kolmira::WordListFile list = kolmira::readWordListFile(argv[1]);
    if (!list.loaded) {
        std::fprintf(stderr, "kolmira_make_spell_index: %s: %s\n", argv[1], list.error.c_str());
        return 1;
    }
    const std::vector<std::string> loanwords = kolmira::readLoanwords(argv[2]);
    if (loanwords.empty()) {
        std::fprintf(stderr, "kolmira_make_spell_index: no loanwords in %s\n", argv[2]);
        return 1;
    }
    list.words.insert(list.words.end(), loanwords.begin(), loanwords.end());
    const kolmira::WordFrequencies frequencies = kolmira::readWordFrequencies(argv[3]);
    if (frequencies.empty()) {
        std::fprintf(stderr, "kolmira_make_spell_index: no word frequencies in %s\n", argv[3]);
        return 1;
    }
    try {
        const std::vector<std::string> borrowed = kolmira::readWordLines(argv[4]);
        const kolmira::SpellIndex index(list.words, frequencies, borrowed);
        kolmira::SpellFiles sources;
        sources.wordList = argv[1];
        sources.loanwords = argv[2];
        sources.borrowedSpellings = argv[4];
        kolmira::writeSpellIndexFile(index, kolmira::spellSourceBytes(sources), argv[5]);
        std::printf("%s: %zu words, %zu borrowed spellings, %zu bytes\n", argv[5],
                    index.wordCount(), index.arrays().borrowedHashes.size(),
                    static_cast<std::size_t>(std::filesystem::file_size(argv[5])));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kolmira_make_spell_index: %s\n", e.what());
        return 1;
    }
    return 0;
}
