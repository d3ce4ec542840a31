// SPDX-License-Identifier: GPL-3.0-or-later
// The candidate window's work on every key stroke: split 50 candidates into
// pages by their measured widths and lay out the page on show, with Pango
// measurement. Prints the median and p99 time of one display (wall and
// thread CPU) and the peak resident memory.
#include "frontend/candidates/candidate_hosting_view.h"
#include "frontend/window/pango_text_measurer.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace kolmira;

std::vector<std::string> candidateList(int n, int variant) {
    static const std::vector<std::string> stems = {"বাংলা", "আমার", "কর্ম", "রাষ্ট্র", "স্বপ্ন",
                                                   "শ্রদ্ধা", "জ্যোৎস্না", "কৃষ্ণ", "ক্ষমা", "বিদ্যালয়"};
    static const std::vector<std::string> endings = {"", "ের", "কে", "রা", "গুলো", "টি", "য়", "দের"};
    std::vector<std::string> list;
    for (int i = 0; list.size() < static_cast<std::size_t>(n); ++i)
        list.push_back(stems[(i + variant) % stems.size()] + endings[(i / stems.size() + variant) % endings.size()]);
    return list;
}

double peakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

// One display as the panel does it: assign the list (which splits it into
// pages), set the highlight, split again, follow the selection, then lay out
// the current page and read its fitting size.
void display(CandidateModel& model, CandidateHostingView& host, const std::vector<std::string>& list) {
    model.setCandidates(list);
    model.setSelectedIndex(0);
    model.recomputePages();
    model.syncPageToSelection();
    host.layoutSubtreeIfNeeded();
    benchmark::DoNotOptimize(host.fittingSize());
}

double threadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Wall time is what the user waits; CPU time of this thread is what the
// display costs when other processes share the machine.
void report(benchmark::State& state, std::vector<double>& wall, std::vector<double>& cpu) {
    if (wall.empty()) return;
    auto percentile = [](std::vector<double>& v, std::size_t per100) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * per100 / 100)];
    };
    state.counters["median_us"] = percentile(wall, 50);
    state.counters["p99_us"] = percentile(wall, 99);
    state.counters["cpu_median_us"] = percentile(cpu, 50);
    state.counters["cpu_p99_us"] = percentile(cpu, 99);
    state.counters["peak_rss_KiB"] = peakRssKiB();
}

template <typename Setup>
void run(benchmark::State& state, Setup beforeEach, int variants) {
    auto fonts = std::make_shared<PangoFonts>();
    auto measurer = std::make_shared<PangoTextMeasurer>(fonts);
    auto model = std::make_shared<CandidateModel>(measurer);
    CandidateHostingView host(model, nullptr, nullptr);
    std::vector<std::vector<std::string>> lists;
    for (int v = 0; v < variants; ++v) lists.push_back(candidateList(50, v));
    for (const auto& list : lists) display(*model, host, list);  // fonts loaded, cache filled

    std::vector<double> wall, cpu;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& list = lists[i++ % lists.size()];
        beforeEach(*measurer);
        auto start = std::chrono::steady_clock::now();
        double cpuStart = threadCpuMicros();
        display(*model, host, list);
        cpu.push_back(threadCpuMicros() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    report(state, wall, cpu);
}

// Typing: every key stroke brings a list mostly measured a stroke earlier.
void BM_DisplayFiftyCandidates_Cached(benchmark::State& state) {
    run(state, [](const PangoTextMeasurer&) {}, 8);
}

// Worst case: nothing measured before (first display, or a cache just reset).
void BM_DisplayFiftyCandidates_Uncached(benchmark::State& state) {
    run(state, [](const PangoTextMeasurer& m) { m.clearCache(); }, 8);
}

}  // namespace

BENCHMARK(BM_DisplayFiftyCandidates_Cached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayFiftyCandidates_Uncached)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
