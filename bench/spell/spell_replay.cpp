// SPDX-License-Identifier: GPL-3.0-or-later
// spell_replay: measures the spell checker on the whole word list and sets
// hunspell's Bengali dictionary (Debian hunspell-bn) beside it on the same
// query words: load time and memory (the mapped index and the build from the
// list), checking per word, guesses (median, p99) and how often the intended
// word is among the guesses, in both guess orders, for three sets of
// misspellings: one random edit of a user-perceived character in a word drawn
// evenly from the list; one common Bengali slip in a word drawn as often as
// it is used; one random edit in a word drawn as often as it is used; and
// misspellings written by hand (real_misspellings.tsv).
//
//   spell_replay [--dictionary FILE] [--index FILE] [--real FILE]
//                [--misspellings N] [--hunspell-suggest N]
//                [--hunspell-aff FILE] [--hunspell-dic FILE] [--seed N]
//                [--min-characters N] [--slips-listed-in FILE]
//
// A usage slip that is a listed word is not counted; --slips-listed-in takes
// "listed" from another word list (an older one), so that a slip the current
// list has come to accept counts as accepted, not as left out.
#include "app/spell/log.h"
#include "app/spell/spell_server.h"
#include "app/spell/spell_server_delegate.h"
#include "app/spell/unicode_text.h"
#include "app/spell/word_list_file.h"

#include <hunspell.hxx>

#include <unicode/unistr.h>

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

// The defaults of a run without arguments. The fixed seed makes runs on the same data comparable.
// hunspellSuggest is a lower limit than misspellings, so hunspell is asked for guesses on the
// first 300 of 2000; correct, the number of listed words timed, has no command-line option.
struct Options {
    std::string dictionary = KOLMIRA_SOURCE_DIR "/data/dictionary.json";
    std::string index = KOLMIRA_BUILD_INDEX;
    std::string real = KOLMIRA_SOURCE_DIR "/bench/spell/real_misspellings.tsv";
    std::string hunspellAff = "/usr/share/hunspell/bn_BD.aff";
    std::string hunspellDic = "/usr/share/hunspell/bn_BD.dic";
    std::size_t misspellings = 2000;
    std::size_t hunspellSuggest = 300;
    std::size_t correct = 10000;
    std::string slipsListedIn;
    std::size_t minCharacters = 3;
    unsigned long seed = 20261215;
};

// Resident and peak memory of this process, in kB.
long procStatusKb(const char* field) {
    // The field is matched at the start of a line and must include its colon, as in "VmRSS:"; atol
    // then skips the blanks and stops before the unit. A missing file or field gives 0.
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

// Keeps the fraction: 1500 ns give 1.5, where a cast to whole microseconds would give 1.
double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Percentiles {
    double median, p90, p99, max;
};

// Takes its own copy, because it sorts. The index is q times the count, rounded down and capped at
// the last value: 5 values give index 2 for the median, and 2000 give index 1980 for p99. The
// input must hold at least one value, as both the cap and back() rely on it.
Percentiles percentiles(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    auto at = [&](double q) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
    };
    return {at(0.5), at(0.9), at(0.99), values.back()};
}

// One wrong word and the word the guesses are searched for. Besides the three edit letters, kind
// is 's' for every usage slip and 'r' for hand-written pairs; main tallies it only for the evenly
// drawn random edits.
struct Misspelling {
    std::string wrong;
    std::string intended;
    char kind;  // 'd'eletion, 'i'nsertion, 's'ubstitution
};

// Copies the pieces into strings of their own, so the result stays valid when the word passed in
// was a temporary, as in randomCharacter below.
std::vector<std::string> characters(const std::string& word) {
    std::vector<std::string_view> pieces;
    kolmira::splitGraphemes(word, pieces);
    return {pieces.begin(), pieces.end()};
}

// One random deletion, insertion or substitution of a character in a listed
// word of at least `minCharacters` characters, drawn evenly from the list or,
// `byUse`, as often as it is used; never a listed word. Inserted and
// swapped-in characters are drawn as they occur in the list.
std::vector<Misspelling> makeMisspellings(const kolmira::KolmiraSpellServerDelegate& checker,
                                          std::size_t count, std::size_t minCharacters, bool byUse,
                                          std::mt19937_64& random) {
    const auto& index = checker.index();
    std::uniform_int_distribution<std::size_t> pickWord(0, index.wordCount() - 1);
    std::vector<double> uses(index.wordCount());
    // The frequencies serve as weights and need not add up to 1: a word of frequency 30 is drawn
    // three times as often as one of 10, and one of frequency 0 not at all.
    for (kolmira::WordId id = 0; id < index.wordCount(); ++id) uses[id] = index.frequency(id);
    std::discrete_distribution<std::size_t> pickUsed(uses.begin(), uses.end());
    auto randomCharacter = [&] {
        // Draws a word evenly, then one of its characters evenly, which is how common characters
        // come up more often. A word that yields no characters is drawn again.
        for (;;) {
            const auto chars = characters(std::string(index.text(pickWord(random))));
            if (!chars.empty()) return chars[std::uniform_int_distribution<std::size_t>(0, chars.size() - 1)(random)];
        }
    };
    std::vector<Misspelling> result;
    // Every rejected draw starts over with a new word, so the loop ends only with exactly count
    // misspellings.
    while (result.size() < count) {
        const std::string intended(index.text(static_cast<kolmira::WordId>(byUse ? pickUsed(random) : pickWord(random))));
        if (!kolmira::containsBengaliLetter(intended)) continue;
        auto chars = characters(intended);
        if (chars.size() < std::max<std::size_t>(minCharacters, 1)) continue;
        // Picks one letter of "dis" by index, so each kind has the same chance; the rejections
        // below can shift the final shares a little, which is why main prints them.
        const char kind = "dis"[std::uniform_int_distribution<int>(0, 2)(random)];
        if (kind == 'd') {
            // Deleting the only character would leave an empty word.
            if (chars.size() < 2) continue;
            chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(
                                            std::uniform_int_distribution<std::size_t>(0, chars.size() - 1)(random)));
        } else if (kind == 'i') {
            // The upper bound is the size itself, not the last index, so a character can also be
            // added at the end.
            chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(
                                             std::uniform_int_distribution<std::size_t>(0, chars.size())(random)),
                         randomCharacter());
        } else {
            auto& at = chars[std::uniform_int_distribution<std::size_t>(0, chars.size() - 1)(random)];
            const std::string other = randomCharacter();
            // Putting in the same character would leave the word unchanged.
            if (other == at) continue;
            at = other;
        }
        std::string wrong;
        for (const auto& c : chars) wrong += c;
        // Joining normalised pieces does not always give normalised text, so the result is put
        // into NFC again before it is checked.
        wrong = kolmira::toNfc(wrong);
        // Drops whatever the checker accepts, not just listed words. Every misspelling returned is
        // therefore one the checker flags, and recall on this set says nothing about missed
        // errors.
        if (checker.isCorrect(wrong)) continue;
        result.push_back({wrong, intended, kind});
    }
    return result;
}

// Steps by code point, so a surrogate pair becomes one element and makeSlip can cut at any index
// without splitting a character.
std::u32string toUtf32(const std::string& word) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(word);
    std::u32string out;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) out.push_back(static_cast<char32_t>(text.char32At(i)));
    return out;
}

std::string fromUtf32(const std::u32string& word) {
    icu::UnicodeString text;
    for (const char32_t c : word) text.append(static_cast<UChar32>(c));
    std::string out;
    return text.toUTF8String(out);
}

// One common Bengali slip at a random place, or "" when none applies:
// a confused letter, a vowel sign left out inside the word, a hasanta or
// ya-phala left out or put in, a chandrabindu left out.
std::string makeSlip(const std::string& word, std::mt19937_64& random) {
    // Letters in one string are taken for each other. Each other member of the group becomes its
    // own option, so শ adds two, with ষ and with স, while ন adds only ণ.
    static const std::u32string groups[] = {U"িী", U"ুূ", U"শষস", U"নণ", U"জয", U"র\u09dc", U"ড\u09dc"};
    const std::u32string w = toUtf32(word);
    // Collects every slip possible anywhere in the word, each as a whole changed word. One is
    // drawn evenly at the end, so a kind that applies in several places is likelier to be chosen.
    std::vector<std::u32string> options;
    auto isConsonant = [](char32_t c) { return (c >= 0x0995 && c <= 0x09B9) || c == 0x09DC || c == 0x09DF; };
    for (std::size_t i = 0; i < w.size(); ++i) {
        for (const auto& g : groups) {
            if (g.find(w[i]) == std::u32string::npos) continue;
            for (const char32_t other : g)
                if (other != w[i]) options.push_back(w.substr(0, i) + other + w.substr(i + 1));
        }
        const bool vowelSign = (w[i] >= 0x09BE && w[i] <= 0x09CC && w[i] != 0x09CD);
        if (vowelSign && i + 1 < w.size()) options.push_back(w.substr(0, i) + w.substr(i + 1));
        if (w[i] == 0x0981) options.push_back(w.substr(0, i) + w.substr(i + 1));
        if (w[i] == 0x09CD) {
            // U+09AF after a hasanta is a ya-phala and goes together with it, so ক্য becomes ক.
            // Before another letter only the hasanta goes, so ক্ত becomes কত.
            if (i + 1 < w.size() && w[i + 1] == 0x09AF) options.push_back(w.substr(0, i) + w.substr(i + 2));
            else options.push_back(w.substr(0, i) + w.substr(i + 1));
        }
        // The reverse slip: a hasanta is put between two consonants that stand side by side, so কত
        // becomes ক্ত.
        if (i + 1 < w.size() && isConsonant(w[i]) && isConsonant(w[i + 1]))
            options.push_back(w.substr(0, i + 1) + U"\u09CD" + w.substr(i + 1));
    }
    if (options.empty()) return "";
    return fromUtf32(options[std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(random)]);
}

// Words drawn as often as they are used (the index's frequencies), each with
// one common slip that does not make another listed word. `accepted` counts
// the slips left out because the checker takes them for an inflected word
// (a slip it fails to flag).
std::vector<Misspelling> makeUsageSlips(const kolmira::KolmiraSpellServerDelegate& checker,
                                        const std::set<std::string>* listedIn, std::size_t count,
                                        std::mt19937_64& random, std::size_t& accepted) {
    const auto& index = checker.index();
    std::vector<double> weights(index.wordCount());
    for (kolmira::WordId id = 0; id < index.wordCount(); ++id) weights[id] = index.frequency(id);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::vector<Misspelling> result;
    // Many draws give no usable slip, so the attempts are capped at 50 for each one wanted: 2000
    // slips allow 100000 tries. The result can be shorter than count.
    for (std::size_t tries = 0; result.size() < count && tries < count * 50; ++tries) {
        const std::string intended(index.text(static_cast<kolmira::WordId>(pick(random))));
        const std::string wrong = kolmira::toNfc(makeSlip(intended, random));
        // Skips words for which makeSlip found nothing and slips that make a listed word. Neither
        // raises accepted, so they stay out of the flagged share that main prints.
        if (wrong.empty() || (listedIn ? listedIn->count(wrong) > 0 : index.contains(wrong)))
            continue;
        if (checker.isCorrect(wrong)) {
            ++accepted;
            // With this environment variable set, single cases go to standard error, apart from
            // the figures on standard output.
            if (std::getenv("SPELL_REPLAY_SHOW_MISSES"))
                std::fprintf(stderr, "slip accepted: %s -> %s\n", wrong.c_str(), intended.c_str());
            continue;
        }
        result.push_back({wrong, intended, 's'});
    }
    return result;
}

// typed<TAB>meant lines; pairs whose typed word is listed or whose meant
// word is not are counted and left out.
std::vector<Misspelling> readReal(const std::string& path, const kolmira::KolmiraSpellServerDelegate& checker,
                                  std::size_t& leftOut) {
    std::vector<Misspelling> result;
    // A file that cannot be opened reads as one without lines; the set is then empty, and
    // printRecall prints no row for it.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string typed = kolmira::toNfc(line.substr(0, tab));
        // Everything after the first tab is the meant word, so a line may not carry a third field.
        // Both sides are put into NFC because the guesses are compared byte by byte.
        const std::string meant = kolmira::toNfc(line.substr(tab + 1));
        // Guesses are measured for words the checker flags, so a typed word it accepts is no use
        // here, and a meant word it rejects is left out as well.
        if (checker.isCorrect(typed) || !checker.isCorrect(meant)) {
            ++leftOut;
            if (std::getenv("SPELL_REPLAY_SHOW_MISSES"))
                std::fprintf(stderr, "left out: %s -> %s\n", typed.c_str(), meant.c_str());
            continue;
        }
        result.push_back({typed, meant, 'r'});
    }
    return result;
}

// Shares in percent and the time per call. in8 counts the word anywhere in what suggestGuesses
// returns; recallOf does not cut the list itself, so the name holds only while that list stops at
// 8.
struct Recall {
    double in8, first;
    Percentiles us;
};

// Asks for guesses once per misspelling and times only that call, not the search through the
// result. The set must not be empty, since its size is a divisor and percentiles needs a value. A
// null label silences the listing of misses.
Recall recallOf(const kolmira::KolmiraSpellServerDelegate& checker, const std::vector<Misspelling>& set,
                kolmira::GuessOrder order, const char* label) {
    std::vector<double> us;
    std::size_t found = 0;
    std::size_t first = 0;
    for (const auto& m : set) {
        const auto start = Clock::now();
        const auto guesses = checker.suggestGuesses(m.wrong, order);
        us.push_back(microseconds(Clock::now() - start));
        const auto at = std::find(guesses.begin(), guesses.end(), m.intended);
        if (at != guesses.end()) ++found;
        // In an empty result begin and end are equal, so the second test keeps a word without
        // guesses from counting as first.
        if (at == guesses.begin() && at != guesses.end()) ++first;
        if (at == guesses.end() && label && std::getenv("SPELL_REPLAY_SHOW_MISSES"))
            std::fprintf(stderr, "%s miss: %s -> %s\n", label, m.wrong.c_str(), m.intended.c_str());
    }
    return {100.0 * found / set.size(), 100.0 * first / set.size(), percentiles(us)};
}

// Runs the set twice, once in each guess order. Only the first run gets a label, so a miss is
// listed once, for the likely order; the times printed are those of that run too.
void printRecall(const char* name, const kolmira::KolmiraSpellServerDelegate& checker,
                 const std::vector<Misspelling>& set) {
    if (set.empty()) return;
    const Recall likely = recallOf(checker, set, kolmira::GuessOrder::Likely, name);
    const Recall plain = recallOf(checker, set, kolmira::GuessOrder::Plain, nullptr);
    std::printf("  %s (%zu): likely order %.1f %% among 8, first %.1f %% (guesses median %.1f us, p99 %.1f us); "
                "plain order %.1f %%, first %.1f %%\n",
                name, set.size(), likely.in8, likely.first, likely.us.median, likely.us.p99, plain.in8, plain.first);
}

// Takes at most limit misspellings from the front of the set. Guesses are asked for even when
// hunspell accepts the wrong word, so the shares are of all n words, not only of the flagged ones.
void printHunspellRecall(const char* name, Hunspell& hunspell, const std::vector<Misspelling>& set,
                         std::size_t limit) {
    const std::size_t n = std::min(limit, set.size());
    std::size_t in8 = 0;
    std::size_t first = 0;
    std::size_t flagged = 0;
    std::vector<double> us;
    for (std::size_t i = 0; i < n; ++i) {
        const bool accepted = hunspell.spell(set[i].wrong);
        flagged += accepted ? 0 : 1;
        if (accepted && std::getenv("SPELL_REPLAY_SHOW_MISSES"))
            std::fprintf(stderr, "%s: hunspell accepts %s -> %s\n", name, set[i].wrong.c_str(),
                         set[i].intended.c_str());
        const auto start = Clock::now();
        const auto guesses = hunspell.suggest(set[i].wrong);
        us.push_back(microseconds(Clock::now() - start));
        for (std::size_t g = 0; g < guesses.size() && g < 8; ++g) {
            // Hunspell's guesses are put into NFC first, so that the same word in another encoding
            // still matches; this happens after the clock was read and does not count as its time.
            if (kolmira::toNfc(guesses[g]) == set[i].intended) {
                ++in8;
                if (g == 0) ++first;
                break;
            }
        }
    }
    if (n > 0)
        std::printf(
            "  %s (first %zu): flagged %.1f %%; %.1f %% among its first 8, first %.1f %% (suggest "
            "median "
            "%.0f us)\n",
            name, n, 100.0 * flagged / n, 100.0 * in8 / n, 100.0 * first / n,
            percentiles(us).median);
}

// Nanoseconds for one check, by wall clock and by CPU time; main divides by 1000 to print
// microseconds.
struct PerWord {
    double wallNs, cpuNs;
};

// Not inlined, so that callgrind can count the checks alone
// (--toggle-collect='*nanosecondsPerWord*').
template <typename Check>
[[gnu::noinline]] PerWord nanosecondsPerWord(const std::vector<std::string>& words, Check&& check) {
    // Each pass over all words gives one average, and the median of the five is returned, so one
    // disturbed pass does not move the figure. The list must not be empty, as its size is the
    // divisor.
    std::vector<double> wall;
    std::vector<double> cpu;
    std::size_t sink = 0;
    for (int pass = 0; pass < 5; ++pass) {
        const auto start = Clock::now();
        const double cpuStart = cpuMicroseconds();
        for (const auto& word : words) sink += check(word) ? 1 : 0;
        // Microseconds for the pass become nanoseconds per word: 2000 us for 10000 words are 200
        // ns.
        cpu.push_back((cpuMicroseconds() - cpuStart) * 1000.0 / words.size());
        wall.push_back(microseconds(Clock::now() - start) * 1000.0 / words.size());
    }
    if (sink == 42) std::puts("");  // keeps the calls
    return {percentiles(wall).median, percentiles(cpu).median};
}

// Reads names and values in pairs and refuses an unknown name. The count must be odd at the end,
// the program's name plus whole pairs: with argc 4 the third argument has no value, the loop never
// reaches it, and the last line returns false.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--dictionary") options.dictionary = value;
        else if (name == "--index") options.index = value;
        else if (name == "--real") options.real = value;
        else if (name == "--hunspell-aff") options.hunspellAff = value;
        else if (name == "--hunspell-dic") options.hunspellDic = value;
        else if (name == "--misspellings") options.misspellings = std::stoul(value);
        else if (name == "--hunspell-suggest") options.hunspellSuggest = std::stoul(value);
        else if (name == "--seed") options.seed = std::stoul(value);
        else if (name == "--min-characters") options.minCharacters = std::stoul(value);
        else if (name == "--slips-listed-in")
            options.slipsListedIn = value;
        else return false;
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: spell_replay [--dictionary FILE] [--misspellings N] "
            "[--hunspell-suggest N] [--hunspell-aff FILE] [--hunspell-dic FILE] [--seed N] "
            "[--min-characters N] [--slips-listed-in FILE]\n");
        return 2;
    }
    // The checker's log goes to standard error, so it does not mix with the report. The view need
    // not end in a zero byte, hence the explicit length.
    kolmira::setLogSink([](kolmira::LogLevel, std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });

    // hunspell first, so that neither load reuses memory the other freed.
    const long hsBefore = procStatusKb("VmRSS:");
    auto hsStart = Clock::now();
    auto hunspell = std::make_unique<Hunspell>(options.hunspellAff.c_str(), options.hunspellDic.c_str());
    const double hsLoadMs = microseconds(Clock::now() - hsStart) / 1000.0;
    const long hsAfter = procStatusKb("VmRSS:");

    // Load: the mapped index (the first map gives the memory figure, three
    // the time), then the build from the list that is the fallback.
    const kolmira::SpellFiles mappedFiles = [&] {
        auto files = kolmira::spellFilesFor(options.dictionary);
        files.index = options.index;
        return files;
    }();
    const kolmira::SpellFiles listFiles = [&] {
        auto files = kolmira::spellFilesFor(options.dictionary);
        files.index.clear();
        return files;
    }();
    // The clocks stop before the checker is returned, so freeing it is not part of the time. The
    // callers below that ignore the result free it at once, before the next load. Times are stored
    // in milliseconds.
    auto timedLoad = [&](const kolmira::SpellFiles& files, std::vector<double>& wall, std::vector<double>& cpu) {
        const auto start = Clock::now();
        const double cpuStart = cpuMicroseconds();
        auto made = std::make_unique<kolmira::KolmiraSpellServerDelegate>(files);
        (void)made->isCorrect("আমি");  // ready means the first check answered
        wall.push_back(microseconds(Clock::now() - start) / 1000.0);
        cpu.push_back((cpuMicroseconds() - cpuStart) / 1000.0);
        return made;
    };
    std::vector<double> mapMs, mapCpuMs, buildMs, buildCpuMs;
    const long rssBefore = procStatusKb("VmRSS:");
    // This first checker is kept for all later measurements. The two memory readings must stay
    // directly around it, or other allocations would be counted as the index.
    auto checker = timedLoad(mappedFiles, mapMs, mapCpuMs);
    const long rssAfter = procStatusKb("VmRSS:");
    // Without this test a run whose index was not mapped would go on and report another kind of
    // load as the mapping.
    if (checker->wordCount() == 0 || !checker->index().mapped()) {
        std::fprintf(stderr, "spell_replay: no usable index %s for %s\n", options.index.c_str(),
                     options.dictionary.c_str());
        return 1;
    }
    // Two more runs join the first in mapMs, which makes the three that the report names.
    for (int i = 0; i < 2; ++i) timedLoad(mappedFiles, mapMs, mapCpuMs);
    for (int i = 0; i < 3; ++i) timedLoad(listFiles, buildMs, buildCpuMs);
    const auto& index = checker->index();
    std::printf("Kolmira: %zu words from %s\n", checker->wordCount(), options.dictionary.c_str());
    std::printf("  map the prebuilt index, first check: median %.2f ms wall, %.2f ms CPU (3 runs)\n",
                percentiles(mapMs).median, percentiles(mapCpuMs).median);
    std::printf("  fallback, load + index build from the list: median %.0f ms wall, %.0f ms CPU (3 runs)\n",
                percentiles(buildMs).median, percentiles(buildCpuMs).median);
    std::printf("  resident memory after the first map: +%.1f MB (index file %.1f MB, shared through the page cache)\n",
                (rssAfter - rssBefore) / 1024.0, index.memoryBytes() / 1048576.0);

    // One generator feeds every set below in turn, so a seed repeats the run only while the draws
    // keep their order and number; a new draw placed earlier changes all the sets after it.
    std::mt19937_64 random(options.seed);
    std::vector<std::string> correct;
    std::uniform_int_distribution<std::size_t> pickWord(0, index.wordCount() - 1);
    while (correct.size() < options.correct) correct.emplace_back(index.text(pickWord(random)));
    const auto misspellings = makeMisspellings(*checker, options.misspellings, options.minCharacters, false, random);
    std::size_t usageSlipsAccepted = 0;
    std::set<std::string> slipsListedIn;
    if (!options.slipsListedIn.empty()) {
        const auto list = kolmira::readWordListFile(options.slipsListedIn);
        if (!list.loaded) {
            std::fprintf(stderr, "spell_replay: %s: %s\n", options.slipsListedIn.c_str(),
                         list.error.c_str());
            return 1;
        }
        // The slips looked up in this set are in NFC, so its words must be too.
        for (const auto& w : list.words) slipsListedIn.insert(kolmira::toNfc(w));
    }
    // An empty set is passed as null, which makes makeUsageSlips ask the current index what is
    // listed.
    const auto usage = makeUsageSlips(*checker, slipsListedIn.empty() ? nullptr : &slipsListedIn,
                                      options.misspellings, random, usageSlipsAccepted);
    const auto usedEdits = makeMisspellings(*checker, options.misspellings, options.minCharacters, true, random);
    std::size_t realLeftOut = 0;
    const auto real = readReal(options.real, *checker, realLeftOut);
    std::vector<std::string> wrongWords;
    for (const auto& m : misspellings) wrongWords.push_back(m.wrong);
    std::size_t kinds[3] = {0, 0, 0};
    for (const auto& m : misspellings) ++kinds[m.kind == 'd' ? 0 : m.kind == 'i' ? 1 : 2];

    const PerWord ourCorrect = nanosecondsPerWord(correct, [&](const std::string& w) { return checker->isCorrect(w); });
    const PerWord ourWrong = nanosecondsPerWord(wrongWords, [&](const std::string& w) { return checker->isCorrect(w); });
    std::printf("  check: %.2f us per correct word (CPU %.2f us), %.2f us per misspelled word (CPU %.2f us)\n",
                ourCorrect.wallNs / 1000.0, ourCorrect.cpuNs / 1000.0, ourWrong.wallNs / 1000.0,
                ourWrong.cpuNs / 1000.0);

    std::printf("  random edits: %zu of words of %zu characters or more drawn evenly from the list (%zu deletions, "
                "%zu insertions, %zu substitutions of a character)\n",
                misspellings.size(), options.minCharacters, kinds[0], kinds[1], kinds[2]);
    printRecall("random edits", *checker, misspellings);
    // The set holds only flagged slips, so the accepted ones are added back to the divisor: 2000
    // flagged and 100 accepted give 2000 / 2100, or 95.24 %.
    std::printf(
        "  usage slips that are no listed word: %.2f %% flagged (%zu taken for inflected words)\n",
        100.0 * usage.size() / (usage.size() + usageSlipsAccepted), usageSlipsAccepted);
    printRecall("usage slips", *checker, usage);
    printRecall("random edits of words drawn by use", *checker, usedEdits);
    printRecall("hand-written", *checker, real);
    if (realLeftOut > 0) std::printf("  (%zu hand-written pairs left out: typed word listed or meant word not)\n", realLeftOut);
    // Counts our own hits on just the misspellings hunspell is given further down, so that the two
    // shares printed side by side cover the same words.
    std::size_t foundInSubset = 0;
    for (std::size_t i = 0; i < misspellings.size() && i < options.hunspellSuggest; ++i) {
        const auto guesses = checker->suggestGuesses(misspellings[i].wrong);
        if (std::find(guesses.begin(), guesses.end(), misspellings[i].intended) != guesses.end()) ++foundInSubset;
    }
    const auto ours = recallOf(*checker, misspellings, kolmira::GuessOrder::Likely, nullptr).us;
    // Where the misses come from: the order (the word is a candidate but not
    // among the first 8) or the edit itself (not within reach of the index).
    std::size_t reachable = 0;
    for (const auto& m : misspellings) {
        // The limit -1 becomes the largest size_t, so no candidate is cut off by count and only
        // the reach of the search decides.
        const auto all = checker->suggestions(m.wrong, static_cast<std::size_t>(-1));
        if (std::find(all.begin(), all.end(), m.intended) != all.end()) ++reachable;
    }
    std::printf("  random edits: intended word among all candidates within distance 2: %.1f %%\n",
                100.0 * reachable / misspellings.size());

    std::printf("hunspell (%s):\n", options.hunspellDic.c_str());
    std::printf("  load: %.0f ms, resident memory +%.1f MB\n", hsLoadMs, (hsAfter - hsBefore) / 1024.0);
    std::size_t hsAccepted = 0;
    // A separate pass, because nanosecondsPerWord returns only times and not how many words were
    // accepted.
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
        const auto start = Clock::now();
        const auto guesses = hunspell->suggest(misspellings[i].wrong);
        hsUs.push_back(microseconds(Clock::now() - start));
        // Goes through the whole list instead of stopping at 8, since both the share among the
        // first 8 and the share anywhere are reported.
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
        // Both ratios put hunspell's time on top, so a figure above 1 means ours is faster: 900 us
        // against 30 us prints 30x.
        std::printf("Ratios: guesses %.0fx faster at the median; check %.1fx hunspell's speed (CPU)\n",
                    hs.median / ours.median, hsCorrect.cpuNs / ourCorrect.cpuNs);
    }
    printHunspellRecall("usage slips", *hunspell, usage, options.hunspellSuggest);
    printHunspellRecall("random edits of words drawn by use", *hunspell, usedEdits, options.hunspellSuggest);
    // The hand-written set is given its own size as limit and is tried in full, unlike the two
    // sets above.
    printHunspellRecall("hand-written", *hunspell, real, real.size());
    // The peak covers the whole run, with hunspell, every load of the checker and the word sets,
    // so it is not the need of the checker alone.
    std::printf("peak resident memory of the process: %.1f MB\n", procStatusKb("VmHWM:") / 1024.0);
    return 0;
}
