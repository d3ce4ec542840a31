// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary search done the plain way, node by node and spelling by
// spelling with no sharing: the yardstick the fast search must agree with
// (tests) and be measured against (benchmarks).
#pragma once

#include "engine/search/fst.h"
#include "engine/search/word_search.h"
#include "engine/search/search_text.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zorel::test {

inline std::vector<std::string> reference_suggest(const BlockTable& table, std::string_view input) {
    const FstTree words(table.words());
    const FstTree patterns(table.patterns());
    const std::string fixed = fix_string(input);
    std::string_view rest = fixed;

    // The longest whole key at the start of `rest`, backing off one
    // character at a time.
    auto take_block = [&]() -> const Block* {
        auto match = patterns.match_longest_common_prefix(rest);
        for (std::size_t length = match.prefix.size(); length > 0; --length) {
            auto node = patterns.matching_node(rest.substr(0, length));
            if (node && node->is_final()) {
                const Block* block = table.find(rest.substr(0, length));
                rest.remove_prefix(length);
                return block;
            }
        }
        return nullptr;
    };
    auto add_marks = [&](std::vector<FstNode>& nodes) {
        const std::size_t count = nodes.size();
        for (std::size_t i = 0; i < count; ++i)
            for (const auto& mark : table.optional_marks())
                if (auto next = nodes[i].get_matching_node(mark)) nodes.push_back(*next);
    };

    const Block* head = take_block();
    if (head == nullptr) return {};
    std::vector<FstNode> nodes;
    for (const auto& spelling : head->transliterate)
        if (auto node = words.matching_node(spelling)) nodes.push_back(*node);
    add_marks(nodes);
    while (!rest.empty()) {
        const Block* block = take_block();
        if (block == nullptr) break;
        std::vector<FstNode> fresh;
        for (const auto& node : nodes)
            for (const auto& spelling : block->transliterate)
                if (auto next = node.get_matching_node(spelling)) fresh.push_back(*next);
        if (block->entire_block_optional) nodes.insert(nodes.end(), fresh.begin(), fresh.end());
        else nodes = std::move(fresh);
        add_marks(nodes);
    }
    std::set<std::string> found;
    for (const auto& node : nodes)
        if (node.is_final()) found.insert(node.text());
    return {found.begin(), found.end()};
}

}  // namespace zorel::test
