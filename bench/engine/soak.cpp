// SPDX-License-Identifier: GPL-3.0-or-later
// Long-run figures through the C interface, as a front end drives it:
//   engine_soak soak [WORDS]        WORDS distinct words typed key by key
//                                   (default 120,000), the second candidate
//                                   committed for every third; every 100,000
//                                   keys: resident memory, key latency and
//                                   the latency of the commits that record
//                                   a choice.
//   engine_soak commits CHOICES     commit latency with CHOICES remembered
//                                   choices already on disk.
//   engine_soak long-word KEYS      one word of KEYS letters typed key by
//                                   key: the slowest key.
// Each run uses a fresh user directory. Wall-clock figures include the time
// the scheduler gives to other processes; the CPU figures leave it out.
#include "bench/engine/run_figures.h"
#include "zorel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// This thread's CPU time: what the key cost, without the time the scheduler
// gave to other processes on a busy machine.
double thread_cpu_micros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Both fields are brought to microseconds: 2 s and 500,000 ns give 2,000,000 + 500 =
    // 2,000,500.
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

double micros_since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

using bench::Percentiles;
using bench::percentiles;
using bench::resident_kib;

// The n-th of many distinct Roman words, built from common syllables.
std::string word(std::size_t n) {
    static const char* const SYLLABLES[] = {
        "ka", "ko", "ki", "kha", "ga", "gho", "cho", "ja", "jhi", "Ta", "Dho", "ta", "tho",
        "da", "dhi", "na", "po", "pha", "ba", "bho", "ma", "mo", "ra", "ri", "la", "li",
        "sha", "sho", "sa", "ha", "hi", "ro", "lo", "no", "be", "de", "ne", "me", "se", "te",
        "kor", "bol", "chol", "jan", "man", "ban", "gan", "par", "sar", "tar"};
    constexpr std::size_t COUNT = std::size(SYLLABLES);
    std::string text;
    // Writes n in base COUNT (50 syllables), lowest digit first, padded with the zero digit "ka"
    // to at least four syllables. So n = 0 gives "kakakaka", 50 gives "kakokaka" and 51 gives
    // "kokokaka"; a fifth syllable appears only from 50^4 = 6,250,000 on. Neighbouring numbers
    // therefore differ in their first syllable.
    for (std::size_t i = 0, rest = n; i < 4 || rest > 0; ++i, rest /= COUNT) text += SYLLABLES[rest % COUNT];
    return text;
}

// Owns one configuration and one context for as long as it lives. The runs below keep it in an
// inner block, so that it is closed before they remove its user directory. It sets the same
// options as make_phonetic_config, except that it leaves casual typing at the library's default.
class Engine {
public:
    explicit Engine(const std::string& user_dir) {
        config_ = zorel_config_new();
        zorel_config_set_layout_file(config_, "tenvo_phonetic");
        zorel_config_set_user_dir(config_, user_dir.c_str());
        zorel_config_set_phonetic_suggestion(config_, true);
        zorel_config_set_suggestion_include_english(config_, true);
        context_ = zorel_context_new_with_config(config_);
    }
    ~Engine() {
        // The context was made from the configuration, so it goes first.
        zorel_context_free(context_);
        zorel_config_free(config_);
    }

    // One key, with every candidate read back as a front end does; returns
    // the number of candidates.
    std::size_t key(char c) {
        ZorelSuggestion* s = zorel_get_suggestion_for_key(context_, tenvo_keycode_for_char(c), 0, 0);
        std::size_t length = 0;
        // A lonely suggestion is not read as a list: the length stays 0 and previous_ keeps the
        // value from an earlier key.
        if (!zorel_suggestion_is_lonely(s)) {
            length = zorel_suggestion_get_length(s);
            previous_ = zorel_suggestion_previously_selected_index(s);
            // Each fetched string belongs to the caller and is freed at once; the fetching counts
            // towards the key latency that the callers measure.
            for (std::size_t i = 0; i < length; ++i) zorel_string_free(zorel_suggestion_get_suggestion(s, i));
            zorel_string_free(zorel_suggestion_get_pre_edit_text(s, previous_));
        }
        zorel_suggestion_free(s);
        return length;
    }
    // The index refers to the candidates of the word typed so far, so the keys of a word must come
    // before its commit.
    void commit(std::size_t index) { zorel_context_candidate_committed(context_, index); }
    std::size_t highlighted() const { return previous_; }

private:
    ZorelConfig* config_ = nullptr;
    ZorelContext* context_ = nullptr;
    std::size_t previous_ = 0;
};

std::string fresh_directory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kolmira-soak-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, which is why the path is held in a writable string.
    // The directory is left for the caller to remove.
    if (::mkdtemp(pattern.data()) == nullptr) std::exit(1);
    return pattern;
}

int soak(std::size_t words) {
    const std::string dir = fresh_directory();
    const auto start = Clock::now();
    std::vector<double> keys, commits, commit_cpu;
    std::size_t key_count = 0, next_report = 100000, choices = 0;
    // Zero means that no report has been printed yet; the first one sets the baseline for the
    // growth printed at the end.
    long first_rss = 0;
    std::printf("%9s %8s %9s %9s %9s %9s %9s %9s %9s %8s\n", "keys", "seconds", "rss_kib", "key_med",
                "key_p99", "key_max", "commit_med", "commit_p99", "cpu_p99", "choices");
    {
        Engine engine(dir);
        for (std::size_t n = 0; n < words; ++n) {
            const std::string typed = word(n);
            std::size_t length = 0;
            for (char c : typed) {
                const auto t = Clock::now();
                length = engine.key(c);
                keys.push_back(micros_since(t));
            }
            key_count += typed.size();
            // Picks words 2, 5, 8 and so on, provided that the last key gave at least two
            // candidates, so that indices 0 and 1 both exist.
            const bool choose = n % 3 == 2 && length > 1;
            // A choice must differ from what is highlighted, or there would be nothing new to
            // record: highlighted 0 or 3 gives 1, highlighted 1 gives 0. Other words commit the
            // highlighted candidate.
            const std::size_t index = choose ? (engine.highlighted() == 1 ? 0 : 1) : engine.highlighted();
            const auto t = Clock::now();
            const double c = thread_cpu_micros();
            engine.commit(index);
            // Only a new choice writes anything; the others cost nothing to time.
            if (choose) {
                // The CPU clock is started last and read first, so its span lies inside the
                // wall-clock span.
                commit_cpu.push_back(thread_cpu_micros() - c);
                commits.push_back(micros_since(t));
            }
            choices += choose;
            // Checked only between words, so a row may come a few keys past its mark; the last
            // word always prints one, however short the interval.
            if (key_count >= next_report || n + 1 == words) {
                const Percentiles k = percentiles(keys), c = percentiles(commits),
                                  cpu = percentiles(commit_cpu);
                const long rss = resident_kib();
                if (first_rss == 0) first_rss = rss;
                std::printf("%9zu %8.1f %9ld %9.1f %9.1f %9.0f %9.1f %9.1f %9.1f %8zu\n", key_count,
                            micros_since(start) / 1e6, rss, k.median, k.p99, k.max, c.median, c.p99,
                            cpu.p99, choices);
                std::fflush(stdout);
                // Emptying the samples makes each row describe its own interval, while the key
                // count and the choices remain running totals.
                keys.clear();
                commits.clear();
                commit_cpu.clear();
                next_report += 100000;
            }
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time of the whole process since it started, unlike the per-commit figures,
    // which cover one thread.
    const double cpu_seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("words %zu, keys %zu, %.1f s in all (closing included; %.1f s of CPU), "
                "resident memory +%ld KiB after the first report\n",
                words, key_count, micros_since(start) / 1e6, cpu_seconds, resident_kib() - first_rss);
    std::filesystem::remove_all(dir);
    return 0;
}

int commits(std::size_t existing) {
    const std::string dir = fresh_directory();
    {
        // The file has to be complete before the engine is created on this directory; leaving the
        // block closes and flushes it.
        std::ofstream file(dir + "/phonetic-candidate-selection.json");
        file << '{';
        // The comma goes before every entry but the first, and zero entries leave a plain {}. The
        // keys old0, old1 and so on contain digits, so they never coincide with a word built from
        // the syllables.
        for (std::size_t i = 0; i < existing; ++i)
            file << (i ? "," : "") << "\"old" << i << "\":\"\xe0\xa6\x95" << i << "\"";
        file << '}';
    }
    std::vector<double> times;
    {
        Engine engine(dir);
        for (std::size_t n = 0; n < 3000; ++n) {
            // Typing stays outside the timed span; only the commit is measured.
            for (char c : word(n)) engine.key(c);
            // Takes a candidate other than the highlighted one, as in soak, so that the commit has
            // a choice to record.
            const std::size_t index = engine.highlighted() == 1 ? 0 : 1;
            const auto t = Clock::now();
            engine.commit(index);
            times.push_back(micros_since(t));
        }
    }
    const Percentiles p = percentiles(times);
    std::printf("%zu choices on disk, 3000 new ones: commit median %.1f us, p99 %.1f us, max %.0f us\n",
                existing, p.median, p.p99, p.max);
    std::filesystem::remove_all(dir);
    return 0;
}

// Nothing is committed between keys, so the word keeps growing and the samples show how the cost
// of a key changes with its length.
int long_word(std::size_t length) {
    const std::string dir = fresh_directory();
    const std::string letters = "amarsonarbanglaamitomaybhalobashi";
    std::vector<double> wall, cpu;
    {
        Engine engine(dir);
        for (std::size_t i = 0; i < length; ++i) {
            const auto t = Clock::now();
            const double c = thread_cpu_micros();
            // The 33 letters repeat: key 33 is the first "a" again.
            engine.key(letters[i % letters.size()]);
            cpu.push_back(thread_cpu_micros() - c);
            wall.push_back(micros_since(t));
        }
    }
    const Percentiles w = percentiles(wall), c = percentiles(cpu);
    double total = 0;
    for (double t : wall) total += t;
    std::printf("one word of %zu keys: per key wall median %.3f ms, p99 %.3f ms, max %.2f ms; "
                "CPU median %.3f ms, p99 %.3f ms, max %.2f ms; all keys %.2f s\n",
                length, w.median / 1000, w.p99 / 1000, w.max / 1000, c.median / 1000, c.p99 / 1000,
                c.max / 1000, total / 1e6);
    std::filesystem::remove_all(dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "soak";
    // A missing or non-numeric count becomes 0. For soak and long-word that selects the default,
    // whereas commits takes it literally and starts from an empty store.
    const std::size_t count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0;
    if (mode == "soak") return soak(count ? count : 120000);
    if (mode == "commits") return commits(count);
    if (mode == "long-word") return long_word(count ? count : 10000);
    std::fprintf(stderr, "usage: %s soak [WORDS] | commits CHOICES | long-word KEYS\n", argv[0]);
    return 2;
}
