// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/search/bangla.h"

#include "engine/base/utf8.h"
#include "engine/data/records.h"
#include "engine/data/tables.h"

#include <algorithm>

namespace zorel::bangla {

namespace {

// Completes a typed prefix by walking the word automaton to the node where the prefix ends, then
// trying each alphabet character from there, one level per added character. The one-argument
// overload passes the built-in words and an alphabet decoded once, on first use, from the first
// character of each non-empty record value. Nodes carry their own text, so the completions are
// read off the final nodes at the end.
const std::vector<char32_t>& builtin_alphabet() {
    static const std::vector<char32_t> alphabet = [] {
        std::vector<char32_t> chars;
        records::for_each(builtin::alphabet(), [&](std::string_view, uint32_t,
                                                   const std::vector<std::string_view>& values) {
            for (auto value : values) {
                std::size_t i = 0;
                if (!value.empty()) chars.push_back(utf8::decode_next(value, i));
            }
        });
        return chars;
    }();
    return alphabet;
}

}  // namespace

std::vector<std::string> suggest(std::string_view prefix) {
    return suggest(prefix, builtin_words(), builtin_alphabet());
}

std::vector<std::string> suggest(std::string_view prefix, const Automaton& words,
                                 const std::vector<char32_t>& alphabet) {
    if (prefix.empty()) return {};
    std::size_t length = 0;
    // Counts characters, not bytes: "কথ" is 6 bytes but length 2, so it gets depth 1 where its
    // byte count would give 5.
    for (std::size_t i = 0; i < prefix.size(); ++length) utf8::decode_next(prefix, i);

    auto start = FstTree(words).matching_node(prefix);
    if (!start) return {};

    std::vector<FstNode> level{*start}, next, reached;
    std::size_t depth = length >= 4 ? 5 : 1;
    for (std::size_t d = 0; d < depth && !level.empty(); ++d) {
        next.clear();
        for (const auto& node : level)
            for (char32_t c : alphabet)
                if (auto child = node.get_matching_node_by_char(c))
                    next.push_back(std::move(*child));
        // Keeps a copy before the swap hands the level on, so words of each length up to the depth
        // are collected. The start node is not added, which keeps the prefix itself out.
        reached.insert(reached.end(), next.begin(), next.end());
        level.swap(next);
    }

    std::vector<std::string> found;
    for (const auto& node : reached)
        if (node.is_final()) found.push_back(node.text());
    // Two alphabet characters never spell the same text, but keep the
    // result a set whatever the alphabet holds.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace zorel::bangla
