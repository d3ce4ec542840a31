// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the engine shared by the contexts of a process, through the C
// interface, on a user directory holding 20,000 counted words and 5,000
// remembered choices:
//   shared_engine_bench contexts [N]   N contexts (default 50) made one after
//                                      another, each typing one key: time of
//                                      creation + first key, resident memory
//                                      each costs beyond the first.
//   shared_engine_bench visibility     a choice made in context A: is it what
//                                      an open context B highlights at its
//                                      next word; and how long until a
//                                      context of another process does.
//   shared_engine_bench commits [W]    commit latency (wall and CPU) of 3,000
//                                      recording commits while W other
//                                      processes (default 4) commit into the
//                                      same directory as fast as they can.
// Each run makes a fresh user directory. Wall-clock figures include the time
// the scheduler gives to other processes.
#include "bench/engine/phonetic_config.h"
#include "bench/engine/run_figures.h"
#include "zorel.h"

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using bench::Percentiles;
using bench::percentiles;
using bench::resident_kib;
using Clock = std::chrono::steady_clock;

double millis_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double thread_cpu_millis() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A user directory like that of someone who has typed for a long time.
std::string make_user_dir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zorel-shared-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    nlohmann::json counted = nlohmann::json::object(), chosen = nlohmann::json::object();
    for (int i = 0; i < 20000; ++i) counted["শব্দ" + std::to_string(i)] = std::to_string(1 + i % 50);
    for (int i = 0; i < 5000; ++i) chosen["shobdo" + std::to_string(i)] = "শব্দ" + std::to_string(i);
    std::ofstream(pattern + "/word-frequency.json") << counted.dump();
    std::ofstream(pattern + "/phonetic-candidate-selection.json") << chosen.dump();
    return pattern;
}

ZorelSuggestion* type(ZorelContext* context, const std::string& word) {
    ZorelSuggestion* last = nullptr;
    for (char c : word) {
        zorel_suggestion_free(last);
        last = zorel_get_suggestion_for_key(
            context, tenvo_keycode_for_char(static_cast<unsigned char>(c)), 0, 0);
    }
    return last;
}

std::string take(char* text) {
    std::string copy(text);
    zorel_string_free(text);
    return copy;
}

// The candidate `context` highlights for `word`; the word is dropped.
std::string highlighted(ZorelContext* context, const std::string& word) {
    ZorelSuggestion* s = type(context, word);
    std::string text =
        take(zorel_suggestion_get_suggestion(s, zorel_suggestion_previously_selected_index(s)));
    zorel_suggestion_free(s);
    zorel_context_finish_input_session(context);
    return text;
}

// Types `word` and commits its last candidate (the Roman text itself).
void choose_last(ZorelContext* context, const std::string& word) {
    ZorelSuggestion* s = type(context, word);
    zorel_context_candidate_committed(context, zorel_suggestion_get_length(s) - 1);
    zorel_suggestion_free(s);
}

int contexts(int count) {
    const std::string dir = make_user_dir();
    ZorelConfig* config = make_phonetic_config(dir, /*casual=*/true);
    std::vector<ZorelContext*> open;
    std::vector<double> later;
    double first = 0;
    const long before = resident_kib();
    long after_first = 0;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        ZorelContext* context = zorel_context_new_with_config(config);
        zorel_suggestion_free(
            zorel_get_suggestion_for_key(context, tenvo_keycode_for_char('k'), 0, 0));
        const double ms = millis_since(start);
        open.push_back(context);
        if (i == 0) {
            first = ms;
            after_first = resident_kib();
        } else {
            later.push_back(ms);
        }
    }
    const long after_all = resident_kib();
    const Percentiles s = percentiles(later);
    std::printf("first context + first key: %.1f ms, resident +%ld kB\n", first,
                after_first - before);
    std::printf(
        "%d later contexts + first key: median %.2f ms, p99 %.2f ms, max %.2f ms; resident %.0f kB "
        "each\n",
        count - 1, s.median, s.p99, s.max,
        static_cast<double>(after_all - after_first) / (count - 1));
    for (ZorelContext* context : open) zorel_context_free(context);
    zorel_config_free(config);
    std::filesystem::remove_all(dir);
    return 0;
}

int visibility() {
    const std::string dir = make_user_dir();
    // The other process is started first, before this one has an engine.
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return 2;
    const pid_t child = ::fork();
    if (child == 0) {
        ZorelConfig* config = make_phonetic_config(dir, /*casual=*/true);
        ZorelContext* context = zorel_context_new_with_config(config);
        char go;
        if (::read(to_child[0], &go, 1) != 1) _exit(1);
        choose_last(context, "pakhi");
        const double now =
            std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
        if (::write(from_child[1], &now, sizeof now) != sizeof now) _exit(1);
        if (::read(to_child[0], &go, 1) != 1) _exit(1);  // stays open until told
        zorel_context_free(context);
        zorel_config_free(config);
        _exit(0);
    }
    ZorelConfig* config = make_phonetic_config(dir, /*casual=*/true);
    ZorelContext* a = zorel_context_new_with_config(config);
    ZorelContext* b = zorel_context_new_with_config(config);
    const std::string before = highlighted(b, "kotha");
    choose_last(a, "kotha");
    const std::string after = highlighted(b, "kotha");
    std::printf("same process: B highlighted %s before, %s after A chose kotha: %s\n",
                before.c_str(), after.c_str(),
                after == "kotha" ? "seen at B's next word" : "NOT SEEN");

    if (highlighted(b, "pakhi") == "pakhi")
        std::printf("pakhi was highlighted before the other process chose it\n");
    if (::write(to_child[1], "g", 1) != 1) return 2;
    double committed_at = 0;
    if (::read(from_child[0], &committed_at, sizeof committed_at) != sizeof committed_at) return 2;
    // A new word every millisecond, as fast typing would never start them.
    double seen_after = -1;
    for (int i = 0; i < 5000; ++i) {
        if (highlighted(b, "pakhi") == "pakhi") {
            seen_after =
                std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count() -
                committed_at;
            break;
        }
        ::usleep(1000);
    }
    if (seen_after < 0)
        std::printf("other process: NOT SEEN within 5 s\n");
    else
        std::printf("other process: seen at the first word started %.1f ms after its commit\n",
                    seen_after);
    if (::write(to_child[1], "q", 1) != 1) return 2;
    ::waitpid(child, nullptr, 0);
    zorel_context_free(a);
    zorel_context_free(b);
    zorel_config_free(config);
    std::filesystem::remove_all(dir);
    return 0;
}

// Commits that record: two candidates of one word in turn, and every word
// counted (casual typing).
void record_one(ZorelContext* context, int round) {
    static const char* const words[] = {"kotha", "boi",   "ghor", "mon",
                                        "gan",   "pakhi", "nodi", "akash"};
    ZorelSuggestion* s = type(context, words[round % 8]);
    const std::size_t length = zorel_suggestion_get_length(s);
    zorel_context_candidate_committed(context, (round / 8) % 2 == 0 ? length - 1 : 0);
    zorel_suggestion_free(s);
}

int commits(int writers) {
    const std::string dir = make_user_dir();
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        const pid_t child = ::fork();
        if (child == 0) {
            ZorelConfig* config = make_phonetic_config(dir, /*casual=*/true);
            ZorelContext* context = zorel_context_new_with_config(config);
            for (int round = w;; ++round) record_one(context, round);
        }
        children.push_back(child);
    }
    ZorelConfig* config = make_phonetic_config(dir, /*casual=*/true);
    ZorelContext* context = zorel_context_new_with_config(config);
    std::vector<double> wall, cpu;
    for (int round = 0; round < 3000; ++round) {
        static const char* const words[] = {"kotha", "boi",   "ghor", "mon",
                                            "gan",   "pakhi", "nodi", "akash"};
        ZorelSuggestion* s = type(context, words[round % 8]);
        const std::size_t length = zorel_suggestion_get_length(s);
        const double c = thread_cpu_millis();
        const auto start = Clock::now();
        zorel_context_candidate_committed(context, (round / 8) % 2 == 0 ? length - 1 : 0);
        wall.push_back(millis_since(start));
        cpu.push_back(thread_cpu_millis() - c);
        zorel_suggestion_free(s);
    }
    for (pid_t child : children) ::kill(child, SIGKILL);
    for (pid_t child : children) ::waitpid(child, nullptr, 0);
    const Percentiles w = percentiles(wall), c = percentiles(cpu);
    const auto over = std::count_if(wall.begin(), wall.end(), [](double ms) { return ms > 5; });
    std::printf(
        "%d other writers, 3000 commits: wall median %.3f ms, p99 %.3f ms, max %.2f ms; "
        "CPU p99 %.3f ms, max %.2f ms; %ld over 5 ms\n",
        writers, w.median, w.p99, w.max, c.p99, c.max, static_cast<long>(over));
    zorel_context_free(context);
    zorel_config_free(config);
    std::filesystem::remove_all(dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "contexts") return contexts(argc > 2 ? std::atoi(argv[2]) : 50);
    if (mode == "visibility") return visibility();
    if (mode == "commits") return commits(argc > 2 ? std::atoi(argv[2]) : 4);
    std::fprintf(stderr, "usage: %s contexts [N] | visibility | commits [WRITERS]\n", argv[0]);
    return 2;
}
