// SPDX-License-Identifier: GPL-3.0-or-later
// Micro-benchmarks of the candidate path: the parser, the dictionary search
// and the whole candidate builder, on typical and on heavy words.
//
//   suggest_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "engine/data/data.h"
#include "engine/method/config.h"
#include "engine/parser/parser.h"
#include "engine/phonetic/candidate_builder.h"
#include "engine/search/tests/reference_search.h"
#include "engine/search/word_search.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Typical words of running text, and words of the largest blocks.
const std::vector<std::string> kTypical = {"ami",       "kotha",     "bangladesh",
                                           "shomoshya", "kothagulo", "bisshobiddaloy",
                                           "prokash",   "onubhUmik"};
const std::vector<std::string> kHeavy = {"chchhchchhchchh", "ngkshngkshngksh", "kkhmkkhmkkhm",
                                         "oooooooooooooooooooo", "aaaaaaaaaaaaaaaaaaaa"};

const std::vector<std::string>& words(int set) { return set == 0 ? kTypical : kHeavy; }

void BM_ParserConvert(benchmark::State& state) {
    const zorel::Parser& parser = zorel::Parser::phonetic();
    std::string out;
    for (auto _ : state)
        for (const auto& w : words(static_cast<int>(state.range(0)))) {
            parser.convert_into(w, out);
            benchmark::DoNotOptimize(out);
        }
}
BENCHMARK(BM_ParserConvert)->Arg(0)->Arg(1);

// One dictionary search per word (no cache at this level).
void BM_DictionarySearch(benchmark::State& state) {
    zorel::WordSearch suggest;
    for (auto _ : state)
        for (const auto& w : words(static_cast<int>(state.range(0))))
            benchmark::DoNotOptimize(suggest.suggest(w));
}
BENCHMARK(BM_DictionarySearch)->Arg(0)->Arg(1);

// The plain walk (every node with every spelling, no sharing): the figure
// before the search was made to share work.
void BM_DictionarySearchPlain(benchmark::State& state) {
    zorel::WordSearch suggest;
    for (auto _ : state)
        for (const auto& w : words(static_cast<int>(state.range(0))))
            benchmark::DoNotOptimize(zorel::test::reference_suggest(suggest.table(), w));
}
BENCHMARK(BM_DictionarySearchPlain)->Arg(0)->Arg(1);

// Typing each word key by key into a fresh builder: every prefix is a new
// dictionary search, as on first typing.
void BM_CandidatesTypedCold(benchmark::State& state) {
    const zorel::Data data;
    zorel::Config config;
    config.set_suggestion_include_english(true);
    for (auto _ : state) {
        zorel::CandidateBuilder builder;
        zorel::StringMap selections;
        for (const auto& w : words(static_cast<int>(state.range(0))))
            for (std::size_t n = 1; n <= w.size(); ++n)
                benchmark::DoNotOptimize(
                    builder.suggest(std::string_view(w).substr(0, n), data, selections, config));
    }
}
BENCHMARK(BM_CandidatesTypedCold)->Arg(0)->Arg(1);

// The same words again: the cache answers the dictionary part.
void BM_CandidatesWarm(benchmark::State& state) {
    const zorel::Data data;
    zorel::Config config;
    config.set_suggestion_include_english(true);
    zorel::CandidateBuilder builder;
    zorel::StringMap selections;
    for (const auto& w : words(static_cast<int>(state.range(0))))
        builder.suggest(w, data, selections, config);
    for (auto _ : state)
        for (const auto& w : words(static_cast<int>(state.range(0))))
            benchmark::DoNotOptimize(builder.suggest(w, data, selections, config));
}
BENCHMARK(BM_CandidatesWarm)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
