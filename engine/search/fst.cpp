// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/search/fst.h"

#include "engine/base/utf8.h"
#include "engine/data/tables.h"

namespace zorel {

// Moves through packed automata one stored byte at a time: characters are decoded from UTF-8,
// mapped by byte_of and followed with step, and the first missing byte or arc ends the walk. Nodes
// and trees hold a pointer to their Automaton, which is itself just a view of its array, so both
// must outlive whatever walks them. A packed array of fewer than two elements leaves the root at
// its default, not final and without arcs.
Automaton::Automaton(std::span<const uint32_t> packed, FstAlphabet alphabet)
    : arcs_(packed), alphabet_(alphabet) {
    if (packed.size() >= 2) root_ = FstState{packed[0], packed[1] != 0};
}

std::optional<uint8_t> Automaton::byte_of(char32_t c) const {
    if (alphabet_ == FstAlphabet::Ascii) {
        if (c < 0x80) return static_cast<uint8_t>(c);
        return std::nullopt;
    }
    // U+0995 gives 0x95. This block yields 0x80 to 0xFF and the two joiners yield 0x0C and 0x0D,
    // so no two accepted characters share a byte and the mapping can be reversed.
    if (c >= 0x0980 && c <= 0x09FF) return static_cast<uint8_t>(c & 0xFF);
    if (c == 0x200C || c == 0x200D) return static_cast<uint8_t>(c & 0xFF);
    return std::nullopt;
}

std::optional<FstState> Automaton::walk(FstState from, std::string_view text) const {
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = byte_of(utf8::decode_next(text, i));
        if (!byte) return std::nullopt;
        auto next = step(from, *byte);
        if (!next) return std::nullopt;
        from = *next;
    }
    // Empty text skips the loop and returns the starting state, so contains("") asks whether the
    // root itself is final.
    return from;
}

bool Automaton::contains(std::string_view text) const {
    auto state = walk(root_, text);
    return state && state->final;
}

std::optional<FstNode> FstNode::get_matching_node(std::string_view text) const {
    auto state = automaton_->walk(state_, text);
    if (!state) return std::nullopt;
    std::string joined;
    joined.reserve(text_.size() + text.size());
    joined.append(text_).append(text);
    return FstNode(*automaton_, *state, std::move(joined));
}

std::optional<FstNode> FstNode::get_matching_node_by_char(char32_t c) const {
    auto byte = automaton_->byte_of(c);
    if (!byte) return std::nullopt;
    auto state = automaton_->step(state_, *byte);
    if (!state) return std::nullopt;
    std::string joined = text_;
    utf8::append(joined, c);
    return FstNode(*automaton_, *state, std::move(joined));
}

std::optional<FstNode> FstTree::matching_node(std::string_view text) const {
    auto state = automaton_->walk(automaton_->root(), text);
    if (!state) return std::nullopt;
    return FstNode(*automaton_, *state, std::string(text));
}

PrefixMatch FstTree::match_longest_common_prefix(std::string_view text) const {
    FstState state = automaton_->root();
    std::size_t walked = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = automaton_->byte_of(utf8::decode_next(text, i));
        if (!byte) break;
        auto next = automaton_->step(state, *byte);
        if (!next) break;
        state = *next;
        // Moves only after a whole character has matched, so the split never falls inside a UTF-8
        // sequence; on a break, i is already past the failing character.
        walked = i;
    }
    return PrefixMatch{text.substr(0, walked), text.substr(walked), walked > 0 && state.final};
}

const Automaton& builtin_words() {
    static const Automaton words(builtin::words_automaton(), FstAlphabet::Bengali);
    return words;
}

const Automaton& builtin_patterns() {
    static const Automaton patterns(builtin::patterns_automaton(), FstAlphabet::Ascii);
    return patterns;
}

}  // namespace zorel
