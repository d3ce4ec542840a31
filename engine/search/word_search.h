// SPDX-License-Identifier: GPL-3.0-or-later
// Dictionary search by Roman spelling: the typed word is cut into letter
// groups ("blocks"), each standing for several Bengali spellings, and the
// word list is walked with every combination at once.
#pragma once

#include "engine/search/fst.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorel {

// A set of spellings as a byte trie (word-list bytes), so that all of a
// block's spellings are walked together and a dead branch is dropped at its
// first missing step instead of once per spelling.
class SpellingTrie {
public:
    SpellingTrie() = default;
    // Spellings with a character the word list cannot hold are left out:
    // they could never match.
    SpellingTrie(const Automaton& words, const std::vector<std::string_view>& spellings);

    struct Node {
        uint32_t first_child = 0;
        uint32_t child_count = 0;
        uint8_t label = 0;
        bool terminal = false;
    };
    const std::vector<Node>& nodes() const { return nodes_; }

private:
    std::vector<Node> nodes_;
};

// Walks the spellings of `trie` below node `index` through the word list from
// `path`, and calls found(extended path, trie node) for every spelling the
// list continues (the path itself when node `index` ends one). A Path has a
// state, a byte array and a length; a full path is not extended.
template <typename Path, typename Found>
void walk_spellings(const Automaton& words, const SpellingTrie& trie, uint32_t index,
                    const Path& path, Found&& found) {
    if (trie.nodes().empty()) return;
    const auto& node = trie.nodes()[index];
    if (node.terminal) found(path, index);
    if (std::size_t{path.length} == path.bytes.size()) return;
    for (uint32_t c = node.first_child; c < node.first_child + node.child_count; ++c) {
        auto next = words.step(path.state, trie.nodes()[c].label);
        if (!next) continue;
        Path longer = path;
        longer.state = *next;
        longer.bytes[longer.length++] = trie.nodes()[c].label;
        walk_spellings(words, trie, c, longer, found);
    }
}

// One entry of the block table. Its trie is built at first use
// (thread-safe): a session's first words reach a few of the blocks, and
// building them all held up its start.
class Block {
public:
    Block(const Automaton& words, std::vector<std::string> spellings, bool optional)
        : transliterate(std::move(spellings)), entire_block_optional(optional), words_(&words) {}

    const std::vector<std::string> transliterate;
    const bool entire_block_optional;

    const SpellingTrie& trie() const;

private:
    const Automaton* words_;
    mutable std::once_flag built_;
    mutable SpellingTrie trie_;
};

// The block keys, their blocks and the optional marks.
class BlockTable {
public:
    struct Entry {
        std::string key;
        std::vector<std::string> transliterate;
        bool entire_block_optional = false;
    };
    // A table of one's own (tests, tools); the key set is built from the keys.
    BlockTable(const Automaton& words, const std::vector<Entry>& entries,
               const std::vector<std::string>& optional_marks);
    // The built-in table, made once per process on first use (thread-safe).
    static const BlockTable& builtin();

    const Block* find(std::string_view key) const;
    const Automaton& patterns() const { return patterns_; }
    const Automaton& words() const { return *words_; }
    const std::vector<std::string>& optional_marks() const { return optional_marks_; }
    const SpellingTrie& marks_trie() const { return marks_trie_; }

private:
    BlockTable(const Automaton& words, std::span<const uint32_t> patterns,
               std::vector<Entry> entries, const std::vector<std::string>& marks);
    void add_blocks(std::vector<Entry> entries);

    const Automaton* words_;
    std::vector<uint32_t> owned_patterns_;
    Automaton patterns_;
    std::vector<std::string> optional_marks_;
    SpellingTrie marks_trie_;
    std::vector<std::string> keys_;
    std::unordered_map<std::string_view, Block> blocks_;
};

class WordSearch {
public:
    // The built-in word list and block table.
    WordSearch();
    explicit WordSearch(const BlockTable& table) : table_(&table) {}

    // Every word of the list that the Roman input can spell, no duplicates,
    // in no particular order.
    std::vector<std::string> suggest(std::string_view input) const;

    const BlockTable& table() const { return *table_; }

private:
    const BlockTable* table_;
};

}  // namespace zorel
