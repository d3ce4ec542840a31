// SPDX-License-Identifier: GPL-3.0-or-later
// Micro-benchmarks of the spell checker's two requests on the whole list.
#include "app/spell/log.h"
#include "app/spell/spell_server.h"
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
        // The tree's list with its index, loanwords, endings and compound heads.
        auto c = std::make_unique<kolmira::KolmiraSpellServerDelegate>(
            kolmira::spellFilesFor(KOLMIRA_SOURCE_DIR "/data/dictionary.json"));
        kolmira::setLogSink({});
        return c;
    }();
    return *instance;
}

enum Sample { Listed, LastDoubled, InnerSwapped };

// Every 97th word; the same words with their last character doubled; or
// with their second and third characters swapped (the ending kept, so the
// checker looks for a stem and an ending).
std::vector<std::string> sample(Sample kind) {
    std::vector<std::string> words;
    const auto& index = checker().index();
    for (std::size_t id = 0; id < index.wordCount(); id += 97) {
        std::string word(index.text(static_cast<kolmira::WordId>(id)));
        std::vector<std::string_view> chars;
        kolmira::splitGraphemes(word, chars);
        if (kind == LastDoubled && !chars.empty()) {
            word += chars.back();
        } else if (kind == InnerSwapped) {
            if (chars.size() < 4 || chars[1] == chars[2]) continue;
            std::swap(chars[1], chars[2]);
            std::string swapped;
            for (const auto c : chars) swapped += c;
            if (checker().index().contains(swapped)) continue;
            word = swapped;
        }
        words.push_back(word);
    }
    return words;
}

void BM_CheckWord(benchmark::State& state) {
    const auto words = sample(static_cast<Sample>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(checker().isCorrect(words[i++ % words.size()]));
    }
}
BENCHMARK(BM_CheckWord)->Arg(Listed)->Arg(LastDoubled)->Arg(InnerSwapped)->ArgNames({"sample"});

void BM_Guesses(benchmark::State& state) {
    const auto words = sample(LastDoubled);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(checker().suggestGuesses(words[i++ % words.size()]));
    }
}
BENCHMARK(BM_Guesses);

void BM_FindMisspelledWord(benchmark::State& state) {
    std::u16string text;
    for (const auto& word : sample(Listed)) text += kolmira::toUtf16(word) + u" ";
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
