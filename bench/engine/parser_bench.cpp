// SPDX-License-Identifier: GPL-3.0-or-later
// Phonetic conversion speed. The typing path converts the whole word after
// every key, so the key-by-key case converts each prefix of each word.
// Run: build/release/bench/engine/parser_bench --benchmark_repetitions=20
//      --benchmark_report_aggregates_only=true
#include "bench/engine/bench_stats.h"
#include "engine/parser/parser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using bench::percentile_99;
using bench::report_peak_memory;

// Built once, on the first call, and returned by reference, so timed loops that call this do not
// pay for building the strings.
const std::vector<std::string>& words() {
    static const std::vector<std::string> list{
        "ami",      "banglay",   "gan",      "gai",      "kotha",     "bangladesh",
        "ingreji",  "shikkha",   "porIkkha", "biggan",   "krriShNo",  "sondhZa",
        "OIkZo",    "dhorrmo",   "sworrgo",  "khaoa",    "bidyut``",  "bhalObasa",
        "kothagulo", "amader",   "tomader",  "sobar",    "bhalo",     "manush",
        "bishwobidyaloy", "ortho", "kormokorta", "shadhinota", "rajdhani", "oitihZo",
    };
    return list;
}

// Asks for a new parser in each iteration; the other benchmarks take theirs from phonetic() before
// the loop, which keeps that cost out of their times.
void BM_BuildIndex(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(zorel::Parser::new_phonetic());
    report_peak_memory(state);
}

void BM_ConvertWord(benchmark::State& state) {
    const zorel::Parser& parser = zorel::Parser::phonetic();
    // Declared outside the loop so that its storage can be reused from one conversion to the next.
    std::string out;
    std::size_t i = 0;
    for (auto _ : state) {
        // Goes round the 30 words in turn: iteration 30 is back at "ami". The time reported is
        // thus an average over short and long words.
        parser.convert_into(words()[i++ % words().size()], out);
        benchmark::DoNotOptimize(out.data());
    }
    report_peak_memory(state);
}

// One iteration is one key: the word typed so far is converted whole.
void BM_ConvertPerKey(benchmark::State& state) {
    const zorel::Parser& parser = zorel::Parser::phonetic();
    // Cut before the loop so that substr() is not timed. "gan" gives "g", "ga" and "gan".
    std::vector<std::string> prefixes;
    for (const auto& word : words())
        for (std::size_t n = 1; n <= word.size(); ++n) prefixes.push_back(word.substr(0, n));
    std::string out;
    std::size_t i = 0;
    for (auto _ : state) {
        parser.convert_into(prefixes[i++ % prefixes.size()], out);
        benchmark::DoNotOptimize(out.data());
    }
    report_peak_memory(state);
}

// Per-call latency of one key's conversion, median and p99 over every
// prefix of the word list (clock overhead included).
void BM_KeyLatency(benchmark::State& state) {
    const zorel::Parser& parser = zorel::Parser::phonetic();
    std::vector<std::string> prefixes;
    for (const auto& word : words())
        for (std::size_t n = 1; n <= word.size(); ++n) prefixes.push_back(word.substr(0, n));
    std::vector<double> nanoseconds;
    nanoseconds.reserve(prefixes.size() * 64);
    std::string out;
    for (auto _ : state) {
        for (const auto& prefix : prefixes) {
            const auto start = std::chrono::steady_clock::now();
            parser.convert_into(prefix, out);
            benchmark::DoNotOptimize(out.data());
            const auto end = std::chrono::steady_clock::now();
            // Stored after the end time is taken, so growth of the vector does not count towards a
            // sample.
            nanoseconds.push_back(std::chrono::duration<double, std::nano>(end - start).count());
        }
    }
    std::sort(nanoseconds.begin(), nanoseconds.end());
    // Relies on the sort above; with an even number of samples this is the upper of the two middle
    // ones.
    state.counters["key_median_ns"] = nanoseconds[nanoseconds.size() / 2];
    state.counters["key_p99_ns"] = percentile_99(nanoseconds);
    report_peak_memory(state);
}

void BM_ConvertParagraph(benchmark::State& state) {
    const zorel::Parser& parser = zorel::Parser::phonetic();
    std::string text;
    // Each pass adds the whole list, so the text ends after a complete word and may exceed 4096
    // bytes. The separator depends on the length before the word: at 0 "ami" gets a full stop, at
    // 5 "banglay" gets a space.
    while (text.size() < 4096)
        for (const auto& word : words()) text += word + (text.size() % 7 == 0 ? ". " : " ");
    for (auto _ : state) benchmark::DoNotOptimize(parser.convert(text));
    // Counts input bytes, so the rate is Roman text read, not converted text written.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    report_peak_memory(state);
}

}  // namespace

// This p99 is taken over repetitions, not over single calls: with 20 of them the index is 20 * 99
// / 100 = 19, the slowest one.
BENCHMARK(BM_BuildIndex)->ComputeStatistics("p99", percentile_99);
BENCHMARK(BM_ConvertWord)->ComputeStatistics("p99", percentile_99);
BENCHMARK(BM_ConvertPerKey)->ComputeStatistics("p99", percentile_99);
// A fixed count, so each run gathers 200 samples per prefix for the percentiles.
BENCHMARK(BM_KeyLatency)->Iterations(200);
BENCHMARK(BM_ConvertParagraph)->ComputeStatistics("p99", percentile_99);

BENCHMARK_MAIN();
