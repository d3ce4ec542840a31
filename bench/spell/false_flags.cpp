// SPDX-License-Identifier: GPL-3.0-or-later
// false_flags: how many words of correct Bengali text each checker flags.
// Every text is cut into words by Kolmira's checker (ICU's word breaks); each
// word with a Bengali letter is asked of Kolmira and of each hunspell
// dictionary given, and the share flagged is printed per text, with the
// words Kolmira flags most often.
//
//   false_flags [--dictionary FILE] [--hunspell PREFIX]... [--samples N] NAME=FILE...
//
// A FILE holds one text a line; bench/spell/correct_text.sh writes the
// interface strings of Debian's Bengali translations and our chat text.
#include "app/spell/spell_server.h"
#include "app/spell/unicode_text.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One hunspell dictionary under its command-line prefix, which is also its column heading. The
// pointer lets the vector grow without copying or moving the Hunspell object.
struct Dictionary {
    std::string name;
    std::unique_ptr<Hunspell> hunspell;
};

// The tallies of one text. words counts only words with a Bengali letter and is the divisor of
// every share; flaggedByHunspell runs parallel to the list of dictionaries, and kolmiraFlags holds
// how often each flagged word occurred.
struct Counts {
    std::size_t words = 0;
    std::size_t flaggedByKolmira = 0;
    std::vector<std::size_t> flaggedByHunspell;
    std::map<std::string, std::size_t> kolmiraFlags;
};

int usage() {
    std::fprintf(stderr,
                 "usage: false_flags [--dictionary FILE] [--hunspell PREFIX]... [--samples N] "
                 "NAME=FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dictionary = KOLMIRA_SOURCE_DIR "/data/dictionary.json";
    std::vector<Dictionary> dictionaries;
    std::vector<std::pair<std::string, std::string>> texts;
    std::size_t samples = 20;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option in last place has no value, fails this test and ends in the usage message, as
        // it holds no "=" either.
        if ((arg == "--dictionary" || arg == "--hunspell" || arg == "--samples") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--dictionary")
                dictionary = value;
            else if (arg == "--samples")
                samples = std::stoul(value);
            else
                dictionaries.push_back(
                    {value, std::make_unique<Hunspell>((value + ".aff").c_str(),
                                                       (value + ".dic").c_str())});
        } else if (const auto eq = arg.find('='); eq != std::string::npos && arg[0] != '-') {
            // Cut at the first "=", so the path may contain more of them: "chat=a=b.txt" gives the
            // name "chat" and the file "a=b.txt".
            texts.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
        } else {
            return usage();
        }
    }
    if (texts.empty()) return usage();
    const kolmira::KolmiraSpellServerDelegate checker(kolmira::spellFilesFor(dictionary));
    if (!checker.loaded()) {
        std::fprintf(stderr, "false_flags: %s\n", checker.loadError().c_str());
        return 1;
    }

    std::printf("%-24s %8s %10s", "text", "words", "Kolmira");
    for (const auto& d : dictionaries) std::printf("  %s", d.name.c_str());
    std::printf("\n");
    for (const auto& [name, path] : texts) {
        std::ifstream in(path);
        // An unreadable text ends the run here, after the rows of the texts before it have been
        // printed.
        if (!in) {
            std::fprintf(stderr, "false_flags: cannot read %s\n", path.c_str());
            return 1;
        }
        Counts counts;
        // One zero per dictionary, since the loop below adds by the dictionary's index.
        counts.flaggedByHunspell.assign(dictionaries.size(), 0);
        for (std::string line; std::getline(in, line);) {
            const std::u16string text = kolmira::toUtf16(line);
            checker.forEachWord(text, [&](kolmira::TextRange range, bool misspelled) {
                // The range counts UTF-16 units, so the word is cut from text and not from line: a
                // Bengali letter is one unit there but three bytes in UTF-8.
                const std::string word =
                    kolmira::toUtf8(std::u16string_view(text).substr(range.location, range.length));
                if (!kolmira::containsBengaliLetter(word)) return true;
                ++counts.words;
                if (misspelled) {
                    ++counts.flaggedByKolmira;
                    ++counts.kolmiraFlags[word];
                }
                // Hunspell is asked about every counted word, whatever Kolmira said of it, so all
                // columns share the same words and the same divisor.
                for (std::size_t d = 0; d < dictionaries.size(); ++d)
                    counts.flaggedByHunspell[d] += dictionaries[d].hunspell->spell(word) ? 0 : 1;
                return true;
            });
        }
        // A text without Bengali words gives 0 instead of a division by zero.
        const auto percent = [&](std::size_t n) {
            return counts.words ? 100.0 * n / counts.words : 0.0;
        };
        std::printf("%-24s %8zu %9.2f%%", name.c_str(), counts.words,
                    percent(counts.flaggedByKolmira));
        for (const std::size_t n : counts.flaggedByHunspell) std::printf("  %6.2f%%", percent(n));
        std::printf("\n");
        // The map is ordered by word, so its entries are copied with the count in front to be
        // ranked by count.
        std::vector<std::pair<std::size_t, std::string>> common;
        for (const auto& [word, n] : counts.kolmiraFlags) common.emplace_back(n, word);
        // Highest count first, equal counts by the word's bytes. Words are unique map keys, so the
        // order is fully settled and repeated runs print the same list.
        std::sort(common.begin(), common.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        std::printf("  flagged most often:");
        for (std::size_t i = 0; i < common.size() && i < samples; ++i)
            std::printf(" %s×%zu", common[i].second.c_str(), common[i].first);
        std::printf("\n");
    }
    return 0;
}
