// SPDX-License-Identifier: GPL-3.0-or-later
// Micro-benchmarks of the spell checker's two requests on the whole list.
#include "app/spell/log.h"
#include "app/spell/spell_server_delegate.h"
#include "app/spell/unicode_text.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const kolmira::KolmiraSpellServerDelegate& checker() {
    static const auto instance = [] {
        kolmira::setLogSink([](kolmira::LogLevel, std::string_view) {});
        auto c = std::make_unique<kolmira::KolmiraSpellServerDelegate>(
            KOLMIRA_SOURCE_DIR "/data/dictionary.json");
        kolmira::setLogSink({});
        return c;
    }();
    return *instance;
}

// Every 97th word, and the same words with their last character doubled.
std::vector<std::string> sample(bool misspell) {
    std::vector<std::string> words;
    const auto& index = checker().index();
    for (std::size_t id = 0; id < index.wordCount(); id += 97) {
        std::string word(index.text(static_cast<kolmira::WordId>(id)));
        if (misspell) {
            std::vector<std::string_view> chars;
            kolmira::splitGraphemes(word, chars);
            if (!chars.empty()) word += chars.back();
        }
        words.push_back(word);
    }
    return words;
}

void BM_CheckWord(benchmark::State& state) {
    const auto words = sample(state.range(0) != 0);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(checker().isCorrect(words[i++ % words.size()]));
    }
}
BENCHMARK(BM_CheckWord)->Arg(0)->Arg(1)->ArgNames({"misspelled"});

void BM_Guesses(benchmark::State& state) {
    const auto words = sample(true);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(checker().suggestGuesses(words[i++ % words.size()]));
    }
}
BENCHMARK(BM_Guesses);

void BM_FindMisspelledWord(benchmark::State& state) {
    std::u16string text;
    for (const auto& word : sample(false)) text += kolmira::toUtf16(word) + u" ";
    text += u"ভুলভাললল";
    for (auto _ : state) {
        std::size_t count = 0;
        benchmark::DoNotOptimize(checker().findMisspelledWord(text, count, false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_FindMisspelledWord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
