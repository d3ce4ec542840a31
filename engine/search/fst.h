// SPDX-License-Identifier: GPL-3.0-or-later
// The word list and the block-key set, stored as packed minimal automata
// (see fst_builder.h for the layout), and positions in them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace zorel {

// How a set turns the characters of a text into its stored bytes.
enum class FstAlphabet : uint8_t {
    // Word list: one byte per character, the low 8 bits of a code point in
    // U+0980..U+09FF, plus ZWNJ (0x0C) and ZWJ (0x0D). Any other character
    // has no byte, so it never walks (U+20B9 must not alias U+09B9).
    Bengali,
    // Block keys: ASCII characters as themselves.
    Ascii,
};

// A bare position in an automaton: the first arc of the state reached and
// whether that state ends a key.
struct FstState {
    uint32_t first_arc = 0;
    bool final = false;
};

// A read-only view on one packed automaton.
class Automaton {
public:
    Automaton() = default;
    Automaton(std::span<const uint32_t> packed, FstAlphabet alphabet);

    FstState root() const { return root_; }
    // One step by a stored byte; empty when the state has no such arc.
    std::optional<FstState> step(FstState from, uint8_t byte) const {
        if (from.first_arc == 0) return std::nullopt;
        for (uint32_t i = from.first_arc;; ++i) {
            uint32_t arc = arcs_[i];
            uint8_t label = static_cast<uint8_t>(arc);
            if (label == byte) return FstState{arc >> 10, ((arc >> 9) & 1u) != 0};
            if (label > byte || (arc & (1u << 8)) != 0) return std::nullopt;
        }
    }
    // The stored byte of one character; empty when the alphabet has none.
    std::optional<uint8_t> byte_of(char32_t c) const;
    // Walks every character of UTF-8 `text`; empty when any step is missing.
    std::optional<FstState> walk(FstState from, std::string_view text) const;
    // Whether the whole text is a key of the set.
    bool contains(std::string_view text) const;
    FstAlphabet alphabet() const { return alphabet_; }
    // Bytes of the packed form.
    std::size_t size_bytes() const { return arcs_.size() * sizeof(uint32_t); }

private:
    std::span<const uint32_t> arcs_;
    FstState root_;
    FstAlphabet alphabet_ = FstAlphabet::Bengali;
};

// A position in a set together with the text that led there.
class FstNode {
public:
    FstNode(const Automaton& automaton, FstState state, std::string text)
        : automaton_(&automaton), state_(state), text_(std::move(text)) {}

    std::optional<FstNode> get_matching_node(std::string_view text) const;
    std::optional<FstNode> get_matching_node_by_char(char32_t c) const;
    bool is_final() const { return state_.final; }
    const std::string& text() const { return text_; }
    FstState state() const { return state_; }

private:
    const Automaton* automaton_;
    FstState state_;
    std::string text_;
};

struct PrefixMatch {
    std::string_view prefix;
    std::string_view rest;
    bool final = false;
};

// A handle on one set.
class FstTree {
public:
    explicit FstTree(const Automaton& automaton) : automaton_(&automaton) {}

    std::optional<FstNode> matching_node(std::string_view text) const;
    // Walks as far as `text` allows; the prefix walked, the rest, and whether
    // the position reached ends a key.
    PrefixMatch match_longest_common_prefix(std::string_view text) const;
    const Automaton& automaton() const { return *automaton_; }

private:
    const Automaton* automaton_;
};

// The built-in sets, opened once per process on first use (thread-safe).
const Automaton& builtin_words();
const Automaton& builtin_patterns();

}  // namespace zorel
