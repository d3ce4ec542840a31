// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/search/word_search.h"

#include "engine/base/utf8.h"
#include "engine/data/records.h"
#include "engine/data/tables.h"
#include "engine/search/fst_builder.h"
#include "engine/search/search_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zorel {

namespace {

// The longest word the search can meet; the table generator leaves out
// longer words, so no path through the word list is longer.
constexpr std::size_t kMaxPath = 64;

// A live path through the word list: its state and the bytes walked (one
// per character, so the text is recovered without a copy per step).
struct Path {
    // Left out of both comparisons below: all paths start at the root of one automaton, so equal
    // bytes imply an equal state.
    FstState state;
    uint8_t length = 0;
    // Only the first length entries count; the comparisons and text_of never read beyond them.
    std::array<uint8_t, kMaxPath> bytes;

    // Shorter paths come first, then byte order. Deduplication needs equal paths to end up side by
    // side, and this order is also the one in which suggest returns its words.
    bool operator<(const Path& other) const {
        if (length != other.length) return length < other.length;
        return std::memcmp(bytes.data(), other.bytes.data(), length) < 0;
    }
    bool operator==(const Path& other) const {
        return length == other.length && std::memcmp(bytes.data(), other.bytes.data(), length) == 0;
    }
};

std::string text_of(const Path& path) { return word_text(path.bytes.data(), path.length); }

// Appends every extension of `path` by one spelling of `trie`, starting at
// trie node `index`.
void expand(const Automaton& words, const SpellingTrie& trie, uint32_t index, const Path& path,
            std::vector<Path>& out) {
    walk_spellings(words, trie, index, path,
                   [&](const Path& found, uint32_t) { out.push_back(found); });
}

// New paths go to scratch first, because appending to list while looping over it could invalidate
// the loop. The unmarked paths stay, so a mark is optional, and a path gains at most one mark per
// call.
void add_marks(const BlockTable& table, std::vector<Path>& list, std::vector<Path>& scratch) {
    scratch.clear();
    for (const Path& path : list) expand(table.words(), table.marks_trie(), 0, path, scratch);
    list.insert(list.end(), scratch.begin(), scratch.end());
}

// Different spelling combinations often reach the same text; keeping one
// path per text leaves the result unchanged and bounds the live set by the
// number of distinct word-list prefixes.
void deduplicate(std::vector<Path>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace

// Turns the spellings into stored bytes and arranges them as a trie, so that spellings with a
// common start are walked together. A spelling with a character outside the alphabet is dropped
// whole, since no word could contain it. For "ক" and "ক্" the root gets one child 0x95, terminal,
// which has one child 0xCD, also terminal.
SpellingTrie::SpellingTrie(const Automaton& words, const std::vector<std::string_view>& spellings) {
    std::vector<std::string> encoded;
    for (auto spelling : spellings) {
        std::string bytes;
        bool ok = true;
        for (std::size_t i = 0; i < spelling.size() && ok;) {
            auto byte = words.byte_of(utf8::decode_next(spelling, i));
            if (byte)
                bytes.push_back(static_cast<char>(*byte));
            else
                ok = false;
        }
        if (ok) encoded.push_back(std::move(bytes));
    }
    auto less = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
    };
    // Sorting makes the strings that share a prefix one contiguous range with the shortest first;
    // the ranges below depend on both.
    std::sort(encoded.begin(), encoded.end(), less);
    encoded.erase(std::unique(encoded.begin(), encoded.end()), encoded.end());

    // Breadth-first, so that the children of a node are stored together.
    struct Pending {
        uint32_t node;
        std::size_t lo, hi, depth;
    };
    nodes_.push_back(Node{});
    std::vector<Pending> queue{{0, 0, encoded.size(), 0}};
    for (std::size_t q = 0; q < queue.size(); ++q) {
        // Copied out, not bound by reference, because the push_back below may reallocate the
        // queue.
        auto [node, lo, hi, depth] = queue[q];
        // At most one string ends at this node, as duplicates are gone, and it sorts first.
        // Stepping past it guarantees that the remaining strings have a byte at position depth.
        if (lo < hi && encoded[lo].size() == depth) {
            nodes_[node].terminal = true;
            ++lo;
        }
        // Set for leaves too, where it points at no child of theirs; child_count staying 0 is what
        // marks a leaf.
        nodes_[node].first_child = static_cast<uint32_t>(nodes_.size());
        for (std::size_t i = lo; i < hi;) {
            uint8_t label = static_cast<uint8_t>(encoded[i][depth]);
            std::size_t j = i;
            while (j < hi && static_cast<uint8_t>(encoded[j][depth]) == label) ++j;
            Node child;
            child.label = label;
            nodes_.push_back(child);
            queue.push_back({static_cast<uint32_t>(nodes_.size() - 1), i, j, depth + 1});
            ++nodes_[node].child_count;
            i = j;
        }
    }
}

BlockTable::BlockTable(const Automaton& words, const std::vector<Entry>& entries,
                       const std::vector<std::string>& optional_marks)
    : words_(&words), optional_marks_(optional_marks) {
    std::vector<std::string> keys;
    for (const auto& entry : entries) keys.push_back(entry.key);
    // patterns_ is only a view, so the packed array has to be stored in the table before the view
    // is taken and stay unchanged afterwards.
    owned_patterns_ = fst::build_automaton(std::move(keys));
    patterns_ = Automaton(owned_patterns_, FstAlphabet::Ascii);
    add_blocks(entries);
}

// Takes keys that are already packed. The array must outlive the table and hold the same keys as
// entries: next_block cuts by the automaton while find looks in the blocks, and a key missing from
// the blocks ends the search.
BlockTable::BlockTable(const Automaton& words, std::span<const uint32_t> patterns,
                       std::vector<Entry> entries, const std::vector<std::string>& marks)
    : words_(&words), patterns_(patterns, FstAlphabet::Ascii), optional_marks_(marks) {
    add_blocks(std::move(entries));
}

// The spellings are moved into the blocks, not copied: the built-in table
// has thousands of them, and it is made while the user waits.
void BlockTable::add_blocks(std::vector<Entry> entries) {
    std::vector<std::string_view> views(optional_marks_.begin(), optional_marks_.end());
    marks_trie_ = SpellingTrie(*words_, views);
    // With room for all entries keys_ never reallocates, so keys stored earlier stay in place
    // while the blocks are filled in.
    keys_.reserve(entries.size());
    blocks_.reserve(entries.size());
    for (auto& entry : entries) {
        keys_.push_back(std::move(entry.key));
        // If a key occurs twice, the first block stays and the later one is ignored.
        blocks_.try_emplace(keys_.back(), *words_, std::move(entry.transliterate),
                            entry.entire_block_optional);
    }
}

const SpellingTrie& Block::trie() const {
    // Each trie is built at its first use. Threads that search one table at the same time wait
    // here for the one that builds, and if building throws, a later call tries again.
    std::call_once(built_, [this] {
        const std::vector<std::string_view> views(transliterate.begin(), transliterate.end());
        trie_ = SpellingTrie(*words_, views);
    });
    return trie_;
}

const BlockTable& BlockTable::builtin() {
    static const BlockTable table = [] {
        std::vector<Entry> entries;
        records::for_each(builtin::blocks(), [&](std::string_view key, uint32_t flags,
                                                 const std::vector<std::string_view>& values) {
            entries.push_back(
                {std::string(key), {values.begin(), values.end()}, (flags & 1u) != 0});
        });
        std::vector<std::string> marks;
        records::for_each(
            builtin::optional_marks(),
            [&](std::string_view, uint32_t, const std::vector<std::string_view>& values) {
                // Replaces rather than appends, so with several records the values of the last one
                // would stand.
                marks.assign(values.begin(), values.end());
            });
        return BlockTable(builtin_words(), builtin::patterns_automaton(), std::move(entries),
                          marks);
    }();
    return table;
}

const Block* BlockTable::find(std::string_view key) const {
    auto it = blocks_.find(key);
    return it == blocks_.end() ? nullptr : &it->second;
}

WordSearch::WordSearch() : table_(&BlockTable::builtin()) {}

// Holds the set of word-list paths that the input read so far can spell and extends it block by
// block. With the blocks a, m, i and the words "আমি" and "অমি", the set goes from "অ", "আ" to
// "অম", "আম" and then to both words.
std::vector<std::string> WordSearch::suggest(std::string_view input) const {
    const BlockTable& table = *table_;
    const Automaton& words = table.words();
    std::string fixed = fix_string(input);
    std::string_view rest = fixed;

    std::string_view key = next_block(table.patterns(), rest);
    const Block* block = key.empty() ? nullptr : table.find(key);
    if (block == nullptr) return {};
    rest.remove_prefix(key.size());

    std::vector<Path> list, fresh, scratch;
    Path root{};
    root.state = words.root();
    // The first block must be used even when it is marked optional: the flag is not looked at
    // here, and the empty root path does not enter the list.
    expand(words, block->trie(), 0, root, list);
    add_marks(table, list, scratch);
    deduplicate(list);

    while (!rest.empty() && !list.empty()) {
        key = next_block(table.patterns(), rest);
        block = key.empty() ? nullptr : table.find(key);
        // An unknown block ends the reading but keeps the paths found so far, unlike a missing
        // first block, which gives an empty result.
        if (block == nullptr) break;
        rest.remove_prefix(key.size());

        fresh.clear();
        for (const Path& path : list) expand(words, block->trie(), 0, path, fresh);
        // For an optional block the old paths stay beside the extended ones, which is how "kotha"
        // also reaches "কথা". Otherwise a path that cannot take the block dies.
        if (block->entire_block_optional)
            list.insert(list.end(), fresh.begin(), fresh.end());
        else
            list.swap(fresh);
        add_marks(table, list, scratch);
        // Runs after the marks, since a mark can produce a text that a spelling has already
        // reached.
        deduplicate(list);
    }

    std::vector<std::string> found;
    // A live path may be just the start of a longer word, so only final states are turned into
    // text.
    for (const Path& path : list)
        if (path.state.final) found.push_back(text_of(path));
    return found;
}

}  // namespace zorel
