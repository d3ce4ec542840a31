// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the prebuilt spell index at build time:
//   kolmira_make_spell_index WORDS.json FREQUENCY.tsv OUT.index
#include "app/spell/spell_index_file.h"
#include "app/spell/word_frequencies.h"
#include "app/spell/word_list_file.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kolmira_make_spell_index WORDS.json FREQUENCY.tsv OUT.index\n");
        return 2;
    }
    const kolmira::WordListFile list = kolmira::readWordListFile(argv[1]);
    if (!list.loaded) {
        std::fprintf(stderr, "kolmira_make_spell_index: %s: %s\n", argv[1], list.error.c_str());
        return 1;
    }
    const kolmira::WordFrequencies frequencies = kolmira::readWordFrequencies(argv[2]);
    if (frequencies.empty()) {
        std::fprintf(stderr, "kolmira_make_spell_index: no word frequencies in %s\n", argv[2]);
        return 1;
    }
    try {
        const kolmira::SpellIndex index(list.words, frequencies);
        kolmira::writeSpellIndexFile(index, std::filesystem::file_size(argv[1]), argv[3]);
        std::printf("%s: %zu words, %zu bytes\n", argv[3], index.wordCount(),
                    static_cast<std::size_t>(std::filesystem::file_size(argv[3])));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kolmira_make_spell_index: %s\n", e.what());
        return 1;
    }
    return 0;
}
