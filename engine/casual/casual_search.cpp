// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/casual/casual_search.h"

#include "engine/search/search_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace zorel {

namespace {

// In automaton bytes, not characters of text. Path::length is a uint8_t, so this bound must not
// grow past 255.
constexpr std::size_t kMaxPath = 64;
// More live paths than this only come from inputs no word is spelt like;
// the cheapest are kept.
constexpr std::size_t kMaxLive = 4096;

// A partly spelled word: the automaton state reached, the bytes that led there, and the casual
// steps paid so far. Only the first `length` entries of `bytes` have meaning.
struct Path {
    FstState state;
    uint8_t length = 0;
    uint8_t cost = 0;
    std::array<uint8_t, kMaxPath> bytes;

    // The view points into this Path, so it dies when the vector holding the path reallocates or
    // reorders.
    std::string_view view() const { return {reinterpret_cast<const char*>(bytes.data()), length}; }
};

// Chat spellings of the scheme's letter groups.
const std::vector<std::pair<std::string_view, std::vector<std::string_view>>>& chat_spellings() {
    // Built on the first call and kept for the life of the process. The keys are string literals,
    // so the string_view keys of `extra_` that are copied from here stay valid.
    static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> rows = {
        {"s", {"ছ", "চ"}},
        {"ss", {"স", "শ", "চ্ছ", "ছ", "স্য", "শ্য"}},
        {"sh", {"ছ"}},
        {"z", {"জ", "ঝ"}},
        {"j", {"য", "ঝ"}},
        {"jh", {"জ"}},
        {"w", {"ও", "ো", "্ব", "ু", "ওয়"}},
        {"v", {"ব"}},
        {"i", {"য়", "ে"}},
        {"y", {"ই", "ি", "ে"}},
        {"ai", {"ায়", "আয়", "াই", "আই"}},
        {"oi", {"োয়", "ওয়", "য়", "ই"}},
        {"ei", {"েয়", "এয়", "েই", "এই"}},
        {"ui", {"ুয়", "উয়"}},
        {"oo", {"ু", "উ", "ূ", "ঊ"}},
        {"ee", {"ি", "ই"}},
        {"e", {"্যা", "্য", "া"}},
        {"a", {"ে", "ো"}},
        {"o", {"ু", "া"}},
        {"u", {"ো", "ও"}},
        {"t", {"থ", "ঠ"}},
        {"th", {"ত", "ট"}},
        {"d", {"ধ", "ঢ"}},
        {"dh", {"দ", "ড"}},
        {"b", {"ভ"}},
        {"bh", {"ব"}},
        {"k", {"খ"}},
        {"kh", {"ক"}},
        {"g", {"ঘ"}},
        {"gh", {"গ"}},
        {"p", {"ফ"}},
        {"ph", {"প"}},
        {"f", {"প"}},
        {"c", {"ক", "স"}},
        {"bb", {"ব্য", "ব"}},
        {"cc", {"চ্য", "চ্ছ"}},
        {"dd", {"দ্য", "দ", "ড"}},
        {"gg", {"গ্য", "গ"}},
        {"jj", {"জ্য", "জ"}},
        {"kk", {"ক্য", "ক"}},
        {"ll", {"ল্য", "ল"}},
        {"mm", {"ম্য", "ম"}},
        {"nn", {"ন্য", "ণ্য", "ন"}},
        {"pp", {"প্য", "প"}},
        {"tt", {"ত্য", "ট্য", "ত", "ট"}},
        {"ck", {"ক"}},
        {"x", {"ক্স", "এক্স"}},
    };
    return rows;
}

bool is_vowel_letter(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// A group of consonant letters only, after which a vowel may have been
// left out.
bool is_consonant_group(std::string_view key) {
    // The end of the input is no consonant group; search() tests for it separately.
    if (key.empty()) return false;
    // Capital letters fail the range test too, so a block containing one never counts as a
    // consonant group.
    for (char c : key)
        if (is_vowel_letter(c) || c < 'a' || c > 'z' || c == 'w' || c == 'y') return false;
    return true;
}

// Appends to `out` each path that extends `path` by one spelling of the trie. `path` must not be
// an element of `out`: push_back may move the storage while `path` is still being read.
void expand(const Automaton& words, const SpellingTrie& trie, uint32_t index, const Path& path,
            uint8_t added, std::vector<Path>& out) {
    // The empty spelling (the trie's root) does not count here.
    walk_spellings(words, trie, index, path, [&](const Path& found, uint32_t node) {
        if (node == 0) return;
        out.push_back(found);
        // A step that adds 1 is taken only when the cost is below `max_cost`, itself a uint8_t, so
        // the sum cannot wrap.
        out.back().cost = static_cast<uint8_t>(path.cost + added);
    });
}

// One path per text, the cheapest; at most kMaxLive of them.
void deduplicate(std::vector<Path>& list) {
    // Equal texts end up side by side with the lowest cost first, and std::unique keeps the first
    // of each run.
    std::sort(list.begin(), list.end(), [](const Path& a, const Path& b) {
        if (a.view() != b.view()) return a.view() < b.view();
        return a.cost < b.cost;
    });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const Path& a, const Path& b) { return a.view() == b.view(); }),
               list.end());
    if (list.size() > kMaxLive) {
        // Stable, so paths of equal cost stay in text order and the cut gives the same result each
        // time.
        std::stable_sort(list.begin(), list.end(), [](const Path& a, const Path& b) { return a.cost < b.cost; });
        list.resize(kMaxLive);
    }
}

}  // namespace

// Keeps only a pointer to `table`, which must outlive this object.
CasualSearch::CasualSearch(const BlockTable& table) : table_(&table) {
    for (const auto& [key, spellings] : chat_spellings())
        extra_.try_emplace(key, SpellingTrie(table.words(), spellings));
    left_out_vowels_ = SpellingTrie(table.words(), {"া", "ি", "ী", "ু", "ূ", "ে", "ৈ", "ো", "ৌ"});
}

const CasualSearch& CasualSearch::builtin() {
    static const CasualSearch search(BlockTable::builtin());
    return search;
}

std::vector<CasualMatch> CasualSearch::search(std::string_view input, uint8_t max_cost) const {
    const BlockTable& table = *table_;
    const Automaton& words = table.words();
    // `rest` and the keys cut from it are views into this string, so it has to live through the
    // whole loop.
    const std::string fixed = fix_string(input);
    std::string_view rest = fixed;

    // `list` holds the paths that spell the input read so far, `fresh` those being built from
    // them. Both stay outside the loop so that their storage is reused.
    std::vector<Path> list, fresh;
    Path root{};
    root.state = words.root();
    list.push_back(root);
    bool first = true;
    while (!rest.empty() && !list.empty()) {
        const std::string_view key = next_block(table.patterns(), rest);
        const Block* block = key.empty() ? nullptr : table.find(key);
        if (block == nullptr) break;
        rest.remove_prefix(key.size());

        fresh.clear();
        // "O" has no row of its own in the chat spellings and borrows that of "o".
        auto extra = extra_.find(key == "O" ? std::string_view("o") : key);
        for (const Path& path : list) {
            // The root path is no word yet: it is only the start.
            if (path.length == 0 && !first) continue;
            expand(words, block->trie(), 0, path, 0, fresh);
            // A path that has spent its budget goes on through the scheme's own spellings only.
            // With `max_cost` 1, a path of cost 0 may take a chat spelling here and become 1,
            // after which no further casual step is open to it.
            if (extra != extra_.end() && path.cost < max_cost) expand(words, extra->second, 0, path, 1, fresh);
        }
        // The block may be silent, so the paths also pass over it unchanged and at no cost. Not
        // for the first block, where this would keep the empty root alive.
        if (block->entire_block_optional && !first) fresh.insert(fresh.end(), list.begin(), list.end());
        // An "a" written for the vowel a consonant carries anyway ("mubarak").
        if (key == "a" && !first)
            for (const Path& path : list)
                if (path.cost < max_cost) {
                    fresh.push_back(path);
                    ++fresh.back().cost;
                }
        // From here `list` has the paths that include this block; the old ones are dropped by the
        // clear below.
        list.swap(fresh);

        fresh.clear();
        // Collected in `fresh` first, because growing `list` while iterating over it would
        // invalidate `path`.
        for (const Path& path : list) expand(words, table.marks_trie(), 0, path, 0, fresh);
        list.insert(list.end(), fresh.begin(), fresh.end());

        // A vowel sign left out after a consonant group ("tmr", "kmn").
        const std::string_view ahead = next_block(table.patterns(), rest);
        // `rest` is already past this block, so `ahead` is the following one. For "tmr" read as t,
        // m, r, a vowel sign may be added after each of the three; তোমার uses two of them, after t
        // and after m, and pays 2 for them.
        if (is_consonant_group(key) && (ahead.empty() || is_consonant_group(ahead))) {
            fresh.clear();
            for (const Path& path : list)
                if (path.cost < max_cost) expand(words, left_out_vowels_, 0, path, 1, fresh);
            // Added beside the paths without the vowel sign, which stay in the running.
            list.insert(list.end(), fresh.begin(), fresh.end());
        }
        // Done after every block, since the same text is often reached in several ways. Keeping
        // the cheapest leaves it the most budget for later steps, and the cap limits the work of
        // the next round.
        deduplicate(list);
        first = false;
    }

    std::vector<CasualMatch> found;
    for (const Path& path : list) {
        // A path may have stopped in the middle of a word; only a final state marks a complete
        // one. The last deduplicate() has already made the texts unique.
        if (!path.state.final || path.length == 0) continue;
        found.push_back({word_text(path.bytes.data(), path.length), path.cost});
    }
    return found;
}

}  // namespace zorel
