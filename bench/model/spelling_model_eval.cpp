// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the spelling model alone on a romanisation lexicon, as two
// model families: the joint model generating open-vocabulary spellings
// (rescored by the letter model), and the joint model scoring the words the
// scheme's word-list search finds. For each: how often the intended word is
// first and among the first nine; and the CPU time of the generator per key
// for words typed key by key.
//
//   spelling_model_eval MODEL LEXICON.tsv [--misses N]
//
// LEXICON lines are "roman<TAB>bengali[<TAB>...]".
#include "engine/model/spelling_decoder.h"
#include "engine/search/word_search.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Joins seconds and nanoseconds into microseconds, so 2 s and 500 ns give 2000000.5. Time spent
// waiting is not counted, and only the difference of two calls is used.
double cpu_microseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: spelling_model_eval MODEL LEXICON.tsv [--misses N]\n";
        return 2;
    }
    // The option is read only in third place with its number after it; otherwise misses stays 0
    // and no miss is printed.
    std::size_t misses =
        argc >= 5 && std::string(argv[3]) == "--misses" ? std::strtoul(argv[4], nullptr, 10) : 0;
    std::string error;
    std::shared_ptr<const zorel::SpellingModel> model = zorel::SpellingModel::open(argv[1], error);
    if (!model) {
        std::cerr << "spelling_model_eval: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::ifstream in(argv[2]);
    std::string line;
    // All of these are shares of words in the end: first and page count the generated guesses,
    // list_first and list_page the scored list, fitted the pairs the joint model can align. shown
    // only limits the printed misses.
    std::size_t words = 0, first = 0, page = 0, fitted = 0, shown = 0, list_first = 0,
                list_page = 0;
    const zorel::WordSearch search;
    std::vector<double> per_key;
    zorel::SpellingDecoder decoder(model);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string roman, bengali;
        if (!std::getline(fields, roman, '\t') || !std::getline(fields, bengali, '\t')) continue;
        // Entries with anything but a to z in the Roman field are left out before words is raised,
        // so they weigh on no percentage.
        if (!std::all_of(roman.begin(), roman.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            continue;
        ++words;
        // Each prefix is timed as one key press: "ami" adds three figures, for "a", "am" and
        // "ami". The same decoder serves all words.
        for (std::size_t n = 1; n <= roman.size(); ++n) {
            const double start = cpu_microseconds();
            decoder.guesses(std::string_view(roman).substr(0, n));
            per_key.push_back(cpu_microseconds() - start);
        }
        const auto& guesses = decoder.guesses(roman);
        // SIZE_MAX stands for "not among the guesses"; it is neither 0 nor below 9, so an absent
        // word raises neither count.
        std::size_t at = SIZE_MAX;
        for (std::size_t i = 0; i < guesses.size(); ++i)
            if (guesses[i].text == bengali) {
                at = i;
                break;
            }
        first += at == 0;
        page += at < 9;
        fitted += decoder.fit(roman, bengali).has_value();

        // Scores are stored negated, so the ascending sort puts the likeliest word first and
        // breaks ties by the word's bytes. Words that fit cannot align are dropped. The move is
        // only a cast until the pair is built, so word_log_prob still reads the whole word.
        std::vector<std::pair<float, std::string>> listed;
        for (std::string& word : search.suggest(roman))
            if (auto joint = decoder.fit(roman, word))
                listed.emplace_back(
                    -(*joint + zorel::SpellingDecoder::kLetterWeight * model->word_log_prob(word)),
                    std::move(word));
        std::sort(listed.begin(), listed.end());
        for (std::size_t i = 0; i < listed.size() && i < 9; ++i)
            if (listed[i].second == bengali) {
                list_first += i == 0;
                ++list_page;
            }
        // A miss is any word not in first place, so one found second is printed too, with up to
        // four guesses.
        if (at != 0 && shown < misses) {
            ++shown;
            std::printf("  %s -> want %s, got", roman.c_str(), bengali.c_str());
            for (std::size_t i = 0; i < std::min<std::size_t>(guesses.size(), 4); ++i)
                std::printf(" %s", guesses[i].text.c_str());
            std::printf("\n");
        }
    }
    std::sort(per_key.begin(), per_key.end());
    // Takes the value at q of the way through the sorted times, rounded down: of 200 times, 0.99
    // gives 0.99 * 199 = 197.01, so index 197. With no times it gives 0.
    auto at = [&](double q) {
        return per_key.empty() ? 0 : per_key[static_cast<std::size_t>(q * (per_key.size() - 1))];
    };
    std::printf("%zu words, %.1f%% alignable with the intended word\n", words,
                100.0 * fitted / words);
    std::printf("generating:        first %.1f%%, first nine %.1f%%\n", 100.0 * first / words,
                100.0 * page / words);
    std::printf("scoring the list:  first %.1f%%, first nine %.1f%%\n", 100.0 * list_first / words,
                100.0 * list_page / words);
    std::printf("per key CPU: median %.0f us, p99 %.0f us, max %.0f us\n", at(0.5), at(0.99),
                at(1.0));
    return 0;
}
