// SPDX-License-Identifier: GPL-3.0-or-later
// Keystroke replay: types a corpus key by key through the C interface, as
// the front end does (one context, candidate lists on, the typed text
// included, every candidate string fetched, the highlighted candidate
// committed at each space), and prints per-key latency, context creation
// times, peak resident memory and the size of the embedded automata.
//
//   keystroke_replay [--casual] [--model FILE] CORPUS [MORE_CORPORA...]
//
// --casual turns casual typing on (chat spellings, word frequencies and the
// counting of committed words); --model adds the spelling model read from
// FILE (and implies --casual).
#include "bench/engine/phonetic_config.h"
#include "engine/include/zorel.h"
#include "engine/search/fst.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// CPU time of this thread: unlike the wall clock it leaves out the time the
// scheduler gives to other processes on a loaded machine.
double thread_cpu_micros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

struct Stats {
    double median = 0, p99 = 0, max = 0;
    std::size_t count = 0;
};

Stats summarise(std::vector<double> samples) {
    Stats s;
    s.count = samples.size();
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    s.median = samples[samples.size() / 2];
    s.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    s.max = samples.back();
    return s;
}

long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}


// One key as the front end handles it: the answer and every candidate text.
// Returns the index the front end highlights.
std::size_t press(ZorelContext* context, uint16_t key) {
    ZorelSuggestion* s = zorel_get_suggestion_for_key(context, key, 0, 0);
    std::size_t highlighted = 0;
    if (!zorel_suggestion_is_lonely(s)) {
        highlighted = zorel_suggestion_previously_selected_index(s);
        std::size_t n = zorel_suggestion_get_length(s);
        for (std::size_t i = 0; i < n; ++i) zorel_string_free(zorel_suggestion_get_suggestion(s, i));
        zorel_string_free(zorel_suggestion_get_pre_edit_text(s, highlighted));
    }
    zorel_suggestion_free(s);
    return highlighted;
}

struct Slow {
    double micros;
    std::string typed;
};

// Types every word of `path`; returns the latency of each key in µs and
// keeps the slowest keys in `slowest`.
std::vector<double> replay(ZorelContext* context, const std::string& path, std::size_t& words,
                           std::vector<Slow>& slowest, std::vector<double>& cpu) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "keystroke_replay: cannot read " << path << "\n";
        std::exit(2);
    }
    std::vector<double> samples;
    std::string word;
    while (in >> word) {
        ++words;
        std::size_t highlighted = 0;
        for (std::size_t i = 0; i < word.size(); ++i) {
            uint16_t key = tenvo_keycode_for_char(static_cast<unsigned char>(word[i]));
            if (key == 0) continue;
            double cpu_start = thread_cpu_micros();
            auto start = Clock::now();
            highlighted = press(context, key);
            samples.push_back(micros(Clock::now() - start));
            cpu.push_back(thread_cpu_micros() - cpu_start);
            slowest.push_back({samples.back(), word.substr(0, i + 1)});
            std::sort(slowest.begin(), slowest.end(),
                      [](const Slow& a, const Slow& b) { return a.micros > b.micros; });
            if (slowest.size() > 3) slowest.pop_back();
        }
        // Space: commit the highlighted (remembered or first) candidate.
        zorel_context_candidate_committed(context, highlighted);
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> corpora;
    bool casual = false;
    std::string model;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--casual") casual = true;
        else if (std::string(argv[i]) == "--model" && i + 1 < argc)
            model = argv[++i], casual = true;
        else corpora.emplace_back(argv[i]);
    }
    if (corpora.empty()) {
        std::cerr << "usage: keystroke_replay [--casual] [--model FILE] CORPUS [MORE_CORPORA...]\n";
        return 2;
    }
    // A fresh user directory, so that no earlier choices colour the figures.
    std::string user_dir = (std::filesystem::temp_directory_path() / "kolmira-replay-XXXXXX").string();
    if (mkdtemp(user_dir.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    ZorelConfig* config = make_phonetic_config(user_dir, casual);
    if (!model.empty()) {
        zorel_config_set_spelling_model(config, true);
        zorel_config_set_spelling_model_file(config, model.c_str());
    }
    std::printf("casual typing %s%s\n", casual ? "on" : "off",
                model.empty() ? "" : ", spelling model");
    long rss_before = peak_rss_kib();

    // Cold: the first context and its first key open the word list, the block
    // table and the data store.
    auto start = Clock::now();
    ZorelContext* first = zorel_context_new_with_config(config);
    double cold_create = micros(Clock::now() - start);
    start = Clock::now();
    press(first, tenvo_keycode_for_char('k'));
    double cold_first_key = micros(Clock::now() - start);
    zorel_context_free(first);

    std::vector<double> warm;
    for (int i = 0; i < 50; ++i) {
        start = Clock::now();
        ZorelContext* context = zorel_context_new_with_config(config);
        warm.push_back(micros(Clock::now() - start));
        zorel_context_free(context);
    }

    std::printf("embedded word list automaton: %zu bytes; block-key automaton: %zu bytes\n",
                zorel::builtin_words().size_bytes(), zorel::builtin_patterns().size_bytes());
    std::printf("first context: create %.0f us + first key %.0f us = %.2f ms (target <= 50 ms)\n",
                cold_create, cold_first_key, (cold_create + cold_first_key) / 1000);
    Stats w = summarise(warm);
    std::printf("warm context creation: median %.0f us, max %.0f us (target <= 5 ms)\n", w.median, w.max);

    for (const std::string& corpus : corpora) {
        ZorelContext* context = zorel_context_new_with_config(config);
        std::size_t words = 0;
        std::vector<Slow> slowest;
        std::vector<double> cpu;
        Stats s = summarise(replay(context, corpus, words, slowest, cpu));
        Stats c = summarise(cpu);
        std::printf("%s: %zu words, %zu keys\n  per key (wall) median %.1f us, p99 %.1f us, max %.1f us\n"
                    "  per key (thread CPU) median %.1f us, p99 %.1f us, max %.1f us\n",
                    corpus.c_str(), words, s.count, s.median, s.p99, s.max, c.median, c.p99, c.max);
        std::printf("  slowest keys:");
        for (const auto& slow : slowest) std::printf(" %s (%.0f us)", slow.typed.c_str(), slow.micros);
        std::printf("\n");
        zorel_context_free(context);
    }
    std::printf("peak resident memory: %.1f MiB (at start %.1f MiB; target <= 40 MB)\n",
                peak_rss_kib() / 1024.0, rss_before / 1024.0);

    zorel_config_free(config);
    std::filesystem::remove_all(user_dir);
    return 0;
}
