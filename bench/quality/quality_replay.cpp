// SPDX-License-Identifier: GPL-3.0-or-later
// Quality replay: types the words of the development sets key by key
// through the C interface, with casual typing off and on, and reports how
// often the intended Bengali word is the highlighted candidate ("first") and
// on the first page of nine, weighted by words.
//
//   quality_replay [--misses N] [--model FILE] FILE...
//
// With --model, a third run types with casual typing and the spelling model
// read from FILE.
// A file whose lines have two tab-separated fields is chat text
// ("roman<TAB>bengali", tokens aligned by white space); three fields are
// single words with a kind ("roman<TAB>bengali<TAB>kind"). A Bengali token
// may list accepted spellings as "ভালো|ভাল". Lines starting with '#' are
// comments. Trailing ASCII punctuation of a Roman token and trailing ।?!, of
// a Bengali token are left out. Each run uses a fresh user directory and
// commits nothing, so nothing is learned between words.
#include "bench/engine/phonetic_config.h"
#include "engine/include/zorel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPage = 9;

struct Case {
    std::string roman;
    std::vector<std::string> accepted;
    std::string set;  // file stem, plus the kind for word lists
};

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

std::string strip_roman(std::string word) {
    while (!word.empty() && std::ispunct(static_cast<unsigned char>(word.back()))) word.pop_back();
    return word;
}

std::string strip_bengali(std::string word) {
    for (bool changed = true; changed && !word.empty();) {
        changed = false;
        for (std::string_view end : {"।", "?", "!", ","}) {
            if (word.size() >= end.size() && word.ends_with(end)) {
                word.resize(word.size() - end.size());
                changed = true;
            }
        }
    }
    return word;
}

std::vector<Case> read_cases(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "quality_replay: cannot read " << path << "\n";
        std::exit(2);
    }
    const std::string stem = std::filesystem::path(path).stem().string();
    std::vector<Case> cases;
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields = split(line, '\t');
        if (fields.size() < 2) continue;
        const std::vector<std::string> roman = words_of(fields[0]);
        const std::vector<std::string> bengali = words_of(fields[1]);
        if (roman.size() != bengali.size()) {
            std::cerr << path << ":" << number << ": " << roman.size() << " Roman and " << bengali.size()
                      << " Bengali tokens; line skipped\n";
            continue;
        }
        // A number in the third field is a lexicon's count of attestations.
        const bool kind =
            fields.size() >= 3 && fields[2].find_first_not_of("0123456789") != std::string::npos;
        const std::string set = kind ? stem + "/" + fields[2] : stem;
        for (std::size_t i = 0; i < roman.size(); ++i) {
            Case c{strip_roman(roman[i]), {}, set};
            for (const std::string& alternative : split(bengali[i], '|')) c.accepted.push_back(strip_bengali(alternative));
            if (!c.roman.empty()) cases.push_back(std::move(c));
        }
    }
    return cases;
}

struct Tally {
    std::size_t words = 0, first = 0, page = 0;
};

// The candidates after typing `roman` key by key, and the highlighted index.
std::vector<std::string> type_word(ZorelContext* context, const std::string& roman, std::size_t& highlighted) {
    ZorelSuggestion* s = nullptr;
    for (char c : roman) {
        uint16_t key = tenvo_keycode_for_char(static_cast<unsigned char>(c));
        if (key == 0) continue;
        if (s) zorel_suggestion_free(s);
        s = zorel_get_suggestion_for_key(context, key, 0, 0);
    }
    std::vector<std::string> list;
    highlighted = 0;
    if (s && zorel_suggestion_is_lonely(s)) {
        char* text = zorel_suggestion_get_lonely_suggestion(s);
        list.emplace_back(text);
        zorel_string_free(text);
    } else if (s) {
        highlighted = zorel_suggestion_previously_selected_index(s);
        for (std::size_t i = 0; i < zorel_suggestion_get_length(s); ++i) {
            char* text = zorel_suggestion_get_suggestion(s, i);
            list.emplace_back(text);
            zorel_string_free(text);
        }
    }
    if (s) zorel_suggestion_free(s);
    zorel_context_finish_input_session(context);
    return list;
}

std::map<std::string, Tally> run(const std::vector<Case>& cases, bool casual,
                                 const std::string& model, std::size_t show_misses) {
    std::string user_dir = (std::filesystem::temp_directory_path() / "kolmira-quality-XXXXXX").string();
    if (mkdtemp(user_dir.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    ZorelConfig* config = make_phonetic_config(user_dir, casual);
    if (!model.empty()) {
        zorel_config_set_spelling_model(config, true);
        zorel_config_set_spelling_model_file(config, model.c_str());
    }
    ZorelContext* context = zorel_context_new_with_config(config);

    std::map<std::string, Tally> tallies;
    std::size_t shown = 0;
    for (const Case& c : cases) {
        std::size_t highlighted = 0;
        const std::vector<std::string> list = type_word(context, c.roman, highlighted);
        std::size_t at = list.size();
        for (std::size_t i = 0; i < list.size() && at == list.size(); ++i)
            if (std::find(c.accepted.begin(), c.accepted.end(), list[i]) != c.accepted.end()) at = i;
        for (const std::string& key : {c.set, std::string("all")}) {
            Tally& t = tallies[key];
            ++t.words;
            if (at < list.size() && at == highlighted) ++t.first;
            if (at < list.size() && at < kPage) ++t.page;
        }
        if (at != highlighted && shown < show_misses) {
            ++shown;
            std::printf("  miss (casual %s, %s) %s -> want %s, got",
                        !casual         ? "off"
                        : model.empty() ? "on"
                                        : "model",
                        c.set.c_str(), c.roman.c_str(), c.accepted.front().c_str());
            for (std::size_t i = 0; i < std::min<std::size_t>(list.size(), 5); ++i)
                std::printf(" %s", list[i].c_str());
            std::printf(at < list.size() ? " (at %zu)\n" : " (absent)\n", at);
        }
    }
    zorel_context_free(context);
    zorel_config_free(config);
    std::filesystem::remove_all(user_dir);
    return tallies;
}

double percent(std::size_t part, std::size_t whole) { return whole ? 100.0 * part / whole : 0; }

}  // namespace

int main(int argc, char** argv) {
    std::vector<Case> cases;
    std::size_t misses = 0;
    std::string model;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--model" && i + 1 < argc) {
            model = argv[++i];
            continue;
        }
        if (std::string(argv[i]) == "--misses" && i + 1 < argc) {
            misses = std::strtoul(argv[++i], nullptr, 10);
            continue;
        }
        std::vector<Case> more = read_cases(argv[i]);
        cases.insert(cases.end(), more.begin(), more.end());
    }
    if (cases.empty()) {
        std::cerr << "usage: quality_replay [--misses N] [--model FILE] FILE...\n";
        return 2;
    }
    const auto off = run(cases, false, {}, misses);
    const auto on = run(cases, true, {}, misses);
    const auto with_model = model.empty() ? on : run(cases, true, model, misses);
    std::printf("%-22s %7s  %-15s  %-15s%s\n", "set", "words", "casual off", "casual on",
                model.empty() ? "" : "  model");
    std::printf("%-22s %7s  %6s %8s  %6s %8s%s\n", "", "", "first", "page", "first", "page",
                model.empty() ? "" : "  first     page");
    for (const auto& [set, t] : off) {
        const Tally& o = on.at(set);
        const Tally& m = with_model.at(set);
        std::printf("%-22s %7zu  %5.1f%% %7.1f%%  %5.1f%% %7.1f%%", set.c_str(), t.words,
                    percent(t.first, t.words), percent(t.page, t.words), percent(o.first, o.words),
                    percent(o.page, o.words));
        if (!model.empty())
            std::printf("  %5.1f%% %7.1f%%", percent(m.first, m.words), percent(m.page, m.words));
        std::printf("\n");
    }
    return 0;
}
