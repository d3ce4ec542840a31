// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up with an oversized journal of remembered choices, through the C
// interface as a front end drives it:
//   journal_start [MEGABYTES [KEYS]]
// writes a journal of MEGABYTES (default 200) beside an empty table file, its
// lines rewriting KEYS distinct Roman words (default 200,000) over and over;
// then, in a fresh child process, creates a context on that directory (the
// start-up), commits one choice (the first commit, which posts the rewrite
// of the table to the background writer), frees the context and waits for
// the writer (the rewrite, which empties the journal). Prints the wall-clock
// time of each step and the child's peak resident memory, beside those of a
// context over an empty directory; then checks what the files hold: the new
// commit, and for each key its last value, unless the keys outgrew the
// table's size limit, when only the oldest may be dropped (with KEYS at the
// default they all fit). Exits 1 when a choice is wrong, or lost otherwise.
#include "engine/include/zorel.h"
#include "engine/userdata/background_writer.h"
#include "engine/userdata/journaled_table.h"

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// This process's CPU time: what the work cost, without the time the
// scheduler gave to other processes on a busy machine.
double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The peak resident memory of this process so far, in MiB.
double peak_resident_mib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024;
    }
    return 0;
}

std::string key_of(long k) { return "shobdo" + std::to_string(k); }
std::string value_of(long i) { return "শব্দ" + std::to_string(i); }

struct Figures {
    double start_s = 0, start_cpu_s = 0, commit_s = 0, commit_cpu_s = 0, close_s = 0, rewrite_s = 0,
           rewrite_cpu_s = 0, peak_mib = 0;
    bool saved = false;
};

// Creates a context on `dir`, commits the Roman text of "boi", frees it; in
// a child process, so that its peak memory is its own.
Figures run_context(const std::string& dir) {
    int fds[2];
    if (::pipe(fds) != 0) std::exit(2);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        Figures figures;
        auto at = Clock::now();
        double cpu = cpu_seconds();
        ZorelConfig* config = zorel_config_new();
        zorel_config_set_layout_file(config, "tenvo_phonetic");
        zorel_config_set_user_dir(config, dir.c_str());
        zorel_config_set_phonetic_suggestion(config, true);
        zorel_config_set_suggestion_include_english(config, true);
        ZorelContext* context = zorel_context_new_with_config(config);
        figures.start_s = seconds_since(at);
        figures.start_cpu_s = cpu_seconds() - cpu;

        at = Clock::now();
        cpu = cpu_seconds();
        ZorelSuggestion* suggestion = nullptr;
        for (const char c : std::string("boi")) {
            zorel_suggestion_free(suggestion);
            suggestion = zorel_get_suggestion_for_key(context, tenvo_keycode_for_char(c), 0, 0);
        }
        zorel_context_candidate_committed(context, zorel_suggestion_get_length(suggestion) - 1);
        zorel_suggestion_free(suggestion);
        char* error = zorel_context_last_save_error(context);
        figures.saved = error == nullptr;
        if (error) std::fprintf(stderr, "save error: %s\n", error);
        zorel_string_free(error);
        figures.commit_s = seconds_since(at);
        figures.commit_cpu_s = cpu_seconds() - cpu;

        at = Clock::now();
        zorel_context_free(context);
        zorel_config_free(config);
        figures.close_s = seconds_since(at);
        at = Clock::now();
        cpu = cpu_seconds();
        zorel::BackgroundWriter::instance().drain();
        figures.rewrite_s = seconds_since(at);
        figures.rewrite_cpu_s = cpu_seconds() - cpu;
        figures.peak_mib = peak_resident_mib();
        if (::write(fds[1], &figures, sizeof figures) != sizeof figures) ::_exit(2);
        ::_exit(0);
    }
    ::close(fds[1]);
    Figures figures;
    const bool read = ::read(fds[0], &figures, sizeof figures) == sizeof figures;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the context's process failed\n");
        std::exit(2);
    }
    return figures;
}

void print(const char* name, const Figures& f) {
    std::printf(
        "%-18s start %6.2f s (CPU %5.2f s)   first commit %5.2f s (CPU %5.2f s)   close %5.2f s   "
        "rewrite %5.2f s (CPU %5.2f s)   peak RSS %6.1f MiB\n",
        name, f.start_s, f.start_cpu_s, f.commit_s, f.commit_cpu_s, f.close_s, f.rewrite_s,
        f.rewrite_cpu_s, f.peak_mib);
}

}  // namespace

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 200;
    const long keys = argc > 2 ? std::atol(argv[2]) : 200000;
    if (megabytes <= 0 || keys <= 0) {
        std::fprintf(stderr, "usage: journal_start [MEGABYTES [KEYS]]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "kolmira-journal-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 2;
    const fs::path dir = pattern;
    const fs::path empty = dir / "empty";
    const fs::path user = dir / "user";
    fs::create_directories(empty);
    fs::create_directories(user);
    const std::string table = (user / "phonetic-candidate-selection.json").string();

    std::printf("writing a %ld MB journal over %ld keys in %s\n", megabytes, keys, user.c_str());
    {
        std::ofstream(table) << "{}";
        std::ofstream journal(table + ".journal", std::ios::binary);
        std::string line;
        const long target = megabytes << 20;
        long written = 0;
        for (long i = 0; written < target; ++i) {
            line = "[\"" + key_of(i % keys) + "\",\"" + value_of(i) + "\"]\n";
            journal << line;
            written += static_cast<long>(line.size());
        }
    }
    // The last value written for each key.
    const auto journal_size = static_cast<long>(fs::file_size(table + ".journal"));
    long lines = 0;
    {
        std::ifstream journal(table + ".journal");
        for (std::string line; std::getline(journal, line);) ++lines;
    }

    print("empty directory", run_context(empty.string()));
    const Figures figures = run_context(user.string());
    print("oversized journal", figures);

    // Every key kept holds its last value; a key may be missing only when
    // the keys outgrew the table's size limit, and then only an old one.
    const zorel::StringMap files = zorel::load_journaled_table(table);
    long kept = 0, wrong = 0, newest_dropped = -1;
    for (long k = 0; k < std::min(keys, lines); ++k) {
        const long last = lines - 1 - ((lines - 1 - k) % keys);
        const auto found = files.find(key_of(k));
        if (found == files.end())
            newest_dropped = std::max(newest_dropped, last);
        else if (found->second != value_of(last))
            ++wrong;
        else
            ++kept;
    }
    long oldest_kept = lines;
    for (long k = 0; k < std::min(keys, lines); ++k) {
        const long last = lines - 1 - ((lines - 1 - k) % keys);
        if (files.contains(key_of(k))) oldest_kept = std::min(oldest_kept, last);
    }
    for (const auto& [key, value] : {std::pair{"boi", "boi"}}) {
        const auto found = files.find(key);
        if (found == files.end() || found->second != value) ++wrong;
    }
    const bool dropped_only_oldest = newest_dropped < oldest_kept;
    std::printf("journal %.1f MB, %ld lines; table now %.1f MB, journal %ju bytes\n",
                static_cast<double>(journal_size) / (1 << 20), lines,
                static_cast<double>(fs::file_size(table)) / (1 << 20),
                static_cast<std::uintmax_t>(fs::file_size(table + ".journal")));
    std::printf(
        "keys kept with their last value: %ld of %ld; wrong or missing choices: %ld; "
        "dropped by the size limit: %ld (%s; newest dropped line %ld, oldest kept %ld)%s\n",
        kept, std::min(keys, lines), wrong, std::min(keys, lines) - kept - wrong,
        dropped_only_oldest ? "only older than every key kept" : "NOT the oldest", newest_dropped,
        oldest_kept, figures.saved ? "" : "; the commit was not saved");
    const bool good = wrong == 0 && dropped_only_oldest && figures.saved;
    fs::remove_all(dir);
    return good ? 0 : 1;
}
