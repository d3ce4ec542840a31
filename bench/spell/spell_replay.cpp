// spell_replay: measures the spell checker on the whole word list and sets
// hunspell's Bengali dictionary (Debian hunspell-bn) beside it on the same
// query words: load time and memory, checking per word, guesses (median,
// p99) and how often the intended word is among the guesses for
// misspellings made by one random edit of a user-perceived character.
//
//   spell_replay [--dictionary FILE] [--misspellings N] [--hunspell-suggest N]
//                [--hunspell-aff FILE] [--hunspell-dic FILE] [--seed N]
//                [--min-characters N]
#include "app/spell/log.h"
#include "app/spell/spell_server_delegate.h"
#include "app/spell/unicode_text.h"
#include "app/spell/word_list_file.h"

#ifdef KOLMIRA_WITH_HUNSPELL
#include <hunspell.hxx>
#endif

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string dictionary = KOLMIRA_SOURCE_DIR "/data/dictionary.json";
    std::string hunspellAff = "/usr/share/hunspell/bn_BD.aff";
    std::string hunspellDic = "/usr/share/hunspell/bn_BD.dic";
    std::size_t misspellings = 2000;
    std::size_t hunspellSuggest = 300;
    std::size_t correct = 10000;
    std::size_t minCharacters = 3;
    unsigned long seed = 20261215;
};

// Resident and peak memory of this process, in kB.
long procStatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    }
    return 0;
}

// CPU time of this thread: the build machine is shared, so wall-clock
// figures carry other processes' load; both are printed.
double cpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Percentiles {
    double median, p90, p99, max;
};

Percentiles percentiles(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    auto at = [&](double q) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
    };
    return {at(0.5), at(0.9), at(0.99), values.back()};
}

struct Misspelling {
    std::string wrong;
    std::string intended;
    char kind;  // 'd'eletion, 'i'nsertion, 's'ubstitution
};

std::vector<std::string> characters(const std::string& word) {
    std::vector<std::string_view> pieces;
    kolmira::splitGraphemes(word, pieces);
    return {pieces.begin(), pieces.end()};
}

// One random deletion, insertion or substitution of a character in a random
// listed word of at least `minCharacters` characters; never a listed word.
// Inserted and swapped-in characters are drawn as they occur in the list.
std::vector<Misspelling> makeMisspellings(const kolmira::KolmiraSpellServerDelegate& checker,
                                          std::size_t count, std::size_t minCharacters,
                                          std::mt19937_64& random) {
    const auto& index = checker.index();
    std::uniform_int_distribution<std::size_t> pickWord(0, index.wordCount() - 1);
    auto randomCharacter = [&] {
        for (;;) {
            const auto chars = characters(std::string(index.text(pickWord(random))));
            if (!chars.empty()) return chars[std::uniform_int_distribution<std::size_t>(0, chars.size() - 1)(random)];
        }
    };
    std::vector<Misspelling> result;
    while (result.size() < count) {
        const std::string intended(index.text(pickWord(random)));
        if (!kolmira::containsBengaliLetter(intended)) continue;
        auto chars = characters(intended);
        if (chars.size() < std::max<std::size_t>(minCharacters, 1)) continue;
        const char kind = "dis"[std::uniform_int_distribution<int>(0, 2)(random)];
        if (kind == 'd') {
            if (chars.size() < 2) continue;
            chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(
                                            std::uniform_int_distribution<std::size_t>(0, chars.size() - 1)(random)));
        } else if (kind == 'i') {
            chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(
                                             std::uniform_int_distribution<std::size_t>(0, chars.size())(random)),
                         randomCharacter());
        } else {
            auto& at = chars[std::uniform_int_distribution<std::size_t>(0, chars.size() - 1)(random)];
            const std::string other = randomCharacter();
            if (other == at) continue;
            at = other;
        }
        std::string wrong;
        for (const auto& c : chars) wrong += c;
        wrong = kolmira::toNfc(wrong);
        if (checker.isCorrect(wrong)) continue;
        result.push_back({wrong, intended, kind});
    }
    return result;
}

struct PerWord {
    double wallNs, cpuNs;
};

template <typename Check>
PerWord nanosecondsPerWord(const std::vector<std::string>& words, Check&& check) {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::size_t sink = 0;
    for (int pass = 0; pass < 5; ++pass) {
        const auto start = Clock::now();
        const double cpuStart = cpuMicroseconds();
        for (const auto& word : words) sink += check(word) ? 1 : 0;
        cpu.push_back((cpuMicroseconds() - cpuStart) * 1000.0 / words.size());
        wall.push_back(microseconds(Clock::now() - start) * 1000.0 / words.size());
    }
    if (sink == 42) std::puts("");  // keeps the calls
    return {percentiles(wall).median, percentiles(cpu).median};
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--dictionary") options.dictionary = value;
        else if (name == "--hunspell-aff") options.hunspellAff = value;
        else if (name == "--hunspell-dic") options.hunspellDic = value;
        else if (name == "--misspellings") options.misspellings = std::stoul(value);
        else if (name == "--hunspell-suggest") options.hunspellSuggest = std::stoul(value);
        else if (name == "--seed") options.seed = std::stoul(value);
        else if (name == "--min-characters") options.minCharacters = std::stoul(value);
        else return false;
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: spell_replay [--dictionary FILE] [--misspellings N] "
                             "[--hunspell-suggest N] [--hunspell-aff FILE] [--hunspell-dic FILE] [--seed N] "
                             "[--min-characters N]\n");
        return 2;
    }
    kolmira::setLogSink([](kolmira::LogLevel, std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });

#ifdef KOLMIRA_WITH_HUNSPELL
    // hunspell first, so that neither load reuses memory the other freed.
    const long hsBefore = procStatusKb("VmRSS:");
    auto hsStart = Clock::now();
    auto hunspell = std::make_unique<Hunspell>(options.hunspellAff.c_str(), options.hunspellDic.c_str());
    const double hsLoadMs = microseconds(Clock::now() - hsStart) / 1000.0;
    const long hsAfter = procStatusKb("VmRSS:");
#endif

    // Load: the first build gives the memory figure, three give the time.
    const long rssBefore = procStatusKb("VmRSS:");
    auto start = Clock::now();
    double cpuStart = cpuMicroseconds();
    auto checker = std::make_unique<kolmira::KolmiraSpellServerDelegate>(options.dictionary);
    std::vector<double> loadMs{microseconds(Clock::now() - start) / 1000.0};
    std::vector<double> loadCpuMs{(cpuMicroseconds() - cpuStart) / 1000.0};
    const long rssAfter = procStatusKb("VmRSS:");
    if (checker->wordCount() == 0) {
        std::fprintf(stderr, "spell_replay: no words in %s\n", options.dictionary.c_str());
        return 1;
    }
    for (int i = 0; i < 2; ++i) {
        checker.reset();
        start = Clock::now();
        cpuStart = cpuMicroseconds();
        checker = std::make_unique<kolmira::KolmiraSpellServerDelegate>(options.dictionary);
        loadMs.push_back(microseconds(Clock::now() - start) / 1000.0);
        loadCpuMs.push_back((cpuMicroseconds() - cpuStart) / 1000.0);
    }
    const auto& index = checker->index();
    std::printf("Kolmira: %zu words from %s\n", checker->wordCount(), options.dictionary.c_str());
    std::printf("  load + index build: median %.0f ms wall, %.0f ms CPU (3 runs, wall: %.0f, %.0f, %.0f)\n",
                percentiles(loadMs).median, percentiles(loadCpuMs).median, loadMs[0], loadMs[1], loadMs[2]);
    std::printf("  resident memory after the first load: +%.1f MB (index arrays %.1f MB)\n",
                (rssAfter - rssBefore) / 1024.0, index.memoryBytes() / 1048576.0);

    std::mt19937_64 random(options.seed);
    std::vector<std::string> correct;
    std::uniform_int_distribution<std::size_t> pickWord(0, index.wordCount() - 1);
    while (correct.size() < options.correct) correct.emplace_back(index.text(pickWord(random)));
    const auto misspellings = makeMisspellings(*checker, options.misspellings, options.minCharacters, random);
    std::vector<std::string> wrongWords;
    for (const auto& m : misspellings) wrongWords.push_back(m.wrong);
    std::size_t kinds[3] = {0, 0, 0};
    for (const auto& m : misspellings) ++kinds[m.kind == 'd' ? 0 : m.kind == 'i' ? 1 : 2];

    const PerWord ourCorrect = nanosecondsPerWord(correct, [&](const std::string& w) { return checker->isCorrect(w); });
    const PerWord ourWrong = nanosecondsPerWord(wrongWords, [&](const std::string& w) { return checker->isCorrect(w); });
    std::printf("  check: %.2f us per correct word (CPU %.2f us), %.2f us per misspelled word (CPU %.2f us)\n",
                ourCorrect.wallNs / 1000.0, ourCorrect.cpuNs / 1000.0, ourWrong.wallNs / 1000.0,
                ourWrong.cpuNs / 1000.0);

    std::vector<double> guessUs;
    std::size_t found = 0;
    std::size_t foundFirst = 0;
    std::size_t foundInSubset = 0;
    std::size_t guessCount = 0;
    for (std::size_t i = 0; i < misspellings.size(); ++i) {
        const auto& m = misspellings[i];
        start = Clock::now();
        const auto guesses = checker->suggestGuesses(m.wrong);
        guessUs.push_back(microseconds(Clock::now() - start));
        guessCount += guesses.size();
        const auto at = std::find(guesses.begin(), guesses.end(), m.intended);
        if (at != guesses.end()) {
            ++found;
            if (i < options.hunspellSuggest) ++foundInSubset;
            if (at == guesses.begin()) ++foundFirst;
        }
    }
    const auto ours = percentiles(guessUs);
    std::printf("  misspellings: %zu of words of %zu characters or more (%zu deletions, %zu insertions, "
                "%zu substitutions of a character)\n",
                misspellings.size(), options.minCharacters, kinds[0], kinds[1], kinds[2]);
    std::printf("  guesses: median %.1f us, p90 %.1f us, p99 %.1f us, max %.1f us; mean %.1f guesses\n",
                ours.median, ours.p90, ours.p99, ours.max, double(guessCount) / misspellings.size());
    std::printf("  intended word among the 8 guesses: %.1f %% (first: %.1f %%)\n",
                100.0 * found / misspellings.size(), 100.0 * foundFirst / misspellings.size());
    // Where the misses come from: the order (the word is a candidate but not
    // among the first 8) or the edit itself (not within reach of the index).
    std::size_t kindTotal[3] = {0, 0, 0};
    std::size_t kindFound[3] = {0, 0, 0};
    std::size_t reachable = 0;
    for (const auto& m : misspellings) {
        const int k = m.kind == 'd' ? 0 : m.kind == 'i' ? 1 : 2;
        ++kindTotal[k];
        const auto guesses = checker->suggestions(m.wrong, 8);
        if (std::find(guesses.begin(), guesses.end(), m.intended) != guesses.end()) ++kindFound[k];
        const auto all = checker->suggestions(m.wrong, static_cast<std::size_t>(-1));
        if (std::find(all.begin(), all.end(), m.intended) != all.end()) ++reachable;
        else if (std::getenv("SPELL_REPLAY_SHOW_MISSES"))
            std::fprintf(stderr, "unreachable %c: %s -> %s\n", m.kind, m.wrong.c_str(), m.intended.c_str());
    }
    std::printf("  by edit: deletion %.1f %%, insertion %.1f %%, substitution %.1f %%; "
                "among all candidates within distance 2: %.1f %%\n",
                100.0 * kindFound[0] / kindTotal[0], 100.0 * kindFound[1] / kindTotal[1],
                100.0 * kindFound[2] / kindTotal[2], 100.0 * reachable / misspellings.size());

#ifdef KOLMIRA_WITH_HUNSPELL
    std::printf("hunspell (%s):\n", options.hunspellDic.c_str());
    std::printf("  load: %.0f ms, resident memory +%.1f MB\n", hsLoadMs, (hsAfter - hsBefore) / 1024.0);
    std::size_t hsAccepted = 0;
    for (const auto& w : correct) hsAccepted += hunspell->spell(w) ? 1 : 0;
    const PerWord hsCorrect = nanosecondsPerWord(correct, [&](const std::string& w) { return hunspell->spell(w); });
    const PerWord hsWrong = nanosecondsPerWord(wrongWords, [&](const std::string& w) { return hunspell->spell(w); });
    std::printf("  check (same words): %.2f us per word of our list (CPU %.2f us; it accepts %.1f %% of them), "
                "%.2f us per misspelled word (CPU %.2f us)\n",
                hsCorrect.wallNs / 1000.0, hsCorrect.cpuNs / 1000.0, 100.0 * hsAccepted / correct.size(),
                hsWrong.wallNs / 1000.0, hsWrong.cpuNs / 1000.0);
    const std::size_t subset = std::min(options.hunspellSuggest, misspellings.size());
    std::vector<double> hsUs;
    std::size_t hsFound = 0;
    std::size_t hsFoundTop8 = 0;
    for (std::size_t i = 0; i < subset; ++i) {
        start = Clock::now();
        const auto guesses = hunspell->suggest(misspellings[i].wrong);
        hsUs.push_back(microseconds(Clock::now() - start));
        for (std::size_t g = 0; g < guesses.size(); ++g) {
            if (kolmira::toNfc(guesses[g]) == misspellings[i].intended) {
                ++hsFound;
                if (g < 8) ++hsFoundTop8;
                break;
            }
        }
    }
    if (subset > 0) {
        const auto hs = percentiles(hsUs);
        std::printf("  suggest (first %zu misspellings): median %.0f us, p90 %.0f us, p99 %.0f us, max %.0f us\n",
                    subset, hs.median, hs.p90, hs.p99, hs.max);
        std::printf("  intended word among its first 8 suggestions: %.1f %% (anywhere: %.1f %%); "
                    "ours on the same words: %.1f %%\n",
                    100.0 * hsFoundTop8 / subset, 100.0 * hsFound / subset, 100.0 * foundInSubset / subset);
        std::printf("Ratios: guesses %.0fx faster at the median; check %.1fx hunspell's speed (CPU)\n",
                    hs.median / ours.median, hsCorrect.cpuNs / ourCorrect.cpuNs);
    }
#endif
    std::printf("peak resident memory of the process: %.1f MB\n", procStatusKb("VmHWM:") / 1024.0);
    return 0;
}
