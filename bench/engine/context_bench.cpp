// SPDX-License-Identifier: GPL-3.0-or-later
// The whole engine as the front end drives it through the C interface:
// context creation, one key (the suggestion built and every string copied
// out, as the candidate window does), and a commit that records a choice
// or counts a word.
// Run: build/release/bench/engine/context_bench --benchmark_repetitions=10
//      --benchmark_report_aggregates_only=true
#include "bench/engine/bench_stats.h"
#include "engine/include/zorel.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using bench::percentile_99;
using bench::report_peak_memory;

const std::vector<std::string>& words() {
    static const std::vector<std::string> list{
        "ami",      "banglay",  "gan",       "gai",        "kotha",     "bangladesh",
        "ingreji",  "shikkha",  "porIkkha",  "biggan",     "sondhZa",   "dhorrmo",
        "khaoa",    "bhalObasa", "kothagulo", "amader,",   "tomader",   "sobar.",
        "bhalo",    "manush",   "bishwobidyaloy", "ortho", "shadhinota", "rajdhani",
    };
    return list;
}

// A private user directory for the benchmark's files.
const std::string& user_dir() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    return dir;
}

ZorelConfig* make_config(bool suggestions) {
    ZorelConfig* config = zorel_config_new();
    zorel_config_set_layout_file(config, "tenvo_phonetic");
    zorel_config_set_user_dir(config, user_dir().c_str());
    zorel_config_set_phonetic_suggestion(config, suggestions);
    zorel_config_set_suggestion_include_english(config, true);
    return config;
}

// What the front end does with an answer: read every text it shows.
void consume(const ZorelSuggestion* suggestion) {
    if (zorel_suggestion_is_lonely(suggestion)) {
        zorel_string_free(zorel_suggestion_get_pre_edit_text(suggestion, 0));
        return;
    }
    const std::size_t length = zorel_suggestion_get_length(suggestion);
    for (std::size_t i = 0; i < length; ++i) zorel_string_free(zorel_suggestion_get_suggestion(suggestion, i));
    zorel_string_free(zorel_suggestion_get_auxiliary_text(suggestion));
    if (length > 0) {
        zorel_string_free(zorel_suggestion_get_pre_edit_text(
            suggestion, zorel_suggestion_previously_selected_index(suggestion)));
    }
}

void BM_ContextCreate(benchmark::State& state) {
    ZorelConfig* config = make_config(true);
    for (auto _ : state) {
        ZorelContext* context = zorel_context_new_with_config(config);
        benchmark::DoNotOptimize(context);
        zorel_context_free(context);
    }
    zorel_config_free(config);
    report_peak_memory(state);
}

// Per-key latency over every key of the word list, word by word, each word
// ended without recording a choice. The first pass fills the engine's caches
// like a long session does; later passes are what a user mostly sees.
void key_latency(benchmark::State& state, bool suggestions) {
    ZorelConfig* config = make_config(suggestions);
    ZorelContext* context = zorel_context_new_with_config(config);
    std::vector<double> nanoseconds;
    for (auto _ : state) {
        for (const std::string& word : words()) {
            for (char c : word) {
                const auto start = std::chrono::steady_clock::now();
                ZorelSuggestion* s = zorel_get_suggestion_for_key(context, tenvo_keycode_for_char(c), 0, 0);
                consume(s);
                const auto end = std::chrono::steady_clock::now();
                zorel_suggestion_free(s);
                nanoseconds.push_back(std::chrono::duration<double, std::nano>(end - start).count());
            }
            zorel_context_finish_input_session(context);
        }
    }
    std::sort(nanoseconds.begin(), nanoseconds.end());
    state.counters["key_median_ns"] = nanoseconds[nanoseconds.size() / 2];
    state.counters["key_p99_ns"] = percentile_99(nanoseconds);
    zorel_context_free(context);
    zorel_config_free(config);
    report_peak_memory(state);
}

void BM_KeyLatencyCandidates(benchmark::State& state) { key_latency(state, true); }
void BM_KeyLatencyLonely(benchmark::State& state) { key_latency(state, false); }

// Types `word` key by key; returns the last answer, for the caller to free.
ZorelSuggestion* type_word(ZorelContext* context, const std::string& word) {
    ZorelSuggestion* s = nullptr;
    for (char c : word) {
        zorel_suggestion_free(s);
        s = zorel_get_suggestion_for_key(context, tenvo_keycode_for_char(c), 0, 0);
    }
    return s;
}

// A commit that records a new choice rewrites the selection file; here it
// already holds `state.range(0)` choices.
void BM_CommitRecordingChoice(benchmark::State& state) {
    nlohmann::json choices = nlohmann::json::object();
    for (int i = 0; i < state.range(0); ++i) choices["shobdo" + std::to_string(i)] = "শব্দ";
    std::ofstream(user_dir() + "/phonetic-candidate-selection.json") << choices.dump();
    ZorelConfig* config = make_config(true);
    ZorelContext* context = zorel_context_new_with_config(config);
    std::size_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Alternate the word so that every commit is a new choice.
        const std::string word = (n++ % 2) ? "kotha" : "boi";
        ZorelSuggestion* s = type_word(context, word);
        const std::size_t last = zorel_suggestion_get_length(s) - 1;
        zorel_suggestion_free(s);
        state.ResumeTiming();
        zorel_context_candidate_committed(context, last);
    }
    zorel_context_free(context);
    zorel_config_free(config);
    report_peak_memory(state);
}

// With casual typing on, a commit also counts the committed word in the
// word-frequency file; here it already holds `state.range(0)` words.
void BM_CommitCountingWord(benchmark::State& state) {
    const std::string path = user_dir() + "/word-frequency.json";
    std::filesystem::remove(path + ".journal");
    nlohmann::json counts = nlohmann::json::object();
    for (int i = 0; i < state.range(0); ++i) counts["শব্দ" + std::to_string(i)] = std::to_string(1 + i % 7);
    std::ofstream(path) << counts.dump();
    ZorelConfig* config = make_config(true);
    zorel_config_set_casual_typing(config, true);
    ZorelContext* context = zorel_context_new_with_config(config);
    std::size_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string word = (n++ % 2) ? "kotha" : "ami";
        zorel_suggestion_free(type_word(context, word));
        state.ResumeTiming();
        zorel_context_candidate_committed(context, 0);  // the first candidate: no new choice
    }
    zorel_context_free(context);
    zorel_config_free(config);
    report_peak_memory(state);
}

}  // namespace

BENCHMARK(BM_ContextCreate)->ComputeStatistics("p99", percentile_99);
BENCHMARK(BM_KeyLatencyCandidates)->Iterations(20);
BENCHMARK(BM_KeyLatencyLonely)->Iterations(20);
BENCHMARK(BM_CommitRecordingChoice)->Arg(100)->Arg(10000)->ComputeStatistics("p99", percentile_99);
BENCHMARK(BM_CommitCountingWord)->Arg(100)->Arg(19000)->ComputeStatistics("p99", percentile_99);

BENCHMARK_MAIN();
