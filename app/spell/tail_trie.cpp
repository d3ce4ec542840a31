// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spell/tail_trie.h"

#include <bit>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace kolmira {

namespace {

// The trie while it is built: children by character, in order.
struct BuildNode {
    std::map<char32_t, std::unique_ptr<BuildNode>> children;
    bool isText = false;
};

}  // namespace

// Built first as linked nodes, then laid out flat in nodes_ and characters_, which share one
// index. Texts are read from their last character back, so ab and cb share b: the root is 0, b is
// 1, a is 2 and c is 3.
TailTrie::TailTrie(const std::vector<std::string_view>& texts) {
    BuildNode root;
    for (const std::string_view text : texts) {
        // Empty texts are skipped, so the root is never marked as a text.
        if (text.empty()) continue;
        BuildNode* node = &root;
        for (std::size_t end = text.size(); end > 0;) {
            char32_t c = 0;
            end = previousCharacter(text, end, c);
            auto& next = node->children[c];
            if (!next) next = std::make_unique<BuildNode>();
            node = next.get();
        }
        if (!node->isText) ++textCount_;
        node->isText = true;
    }
    // Breadth first, so that each node's children lie side by side; the
    // map orders them by code point, so the Bengali ones come in order.
    std::vector<const BuildNode*> order{&root};
    nodes_.emplace_back();
    characters_.push_back(0);
    // order grows while the loop runs, and nodes_ may move as it grows, so each node is filled as
    // a local copy and stored once its children have their places.
    for (std::size_t at = 0; at < order.size(); ++at) {
        const BuildNode* built = order[at];
        Node node;
        node.isText = built->isText;
        node.firstChild = static_cast<std::uint32_t>(nodes_.size());
        for (const bool bengali : {true, false}) {
            for (const auto& [c, next] : built->children) {
                // The offset is unsigned, so a character before the block wraps to a large value
                // and one comparison covers both sides. Offset 70 sets bit 6 of the second word
                // (70 >> 6 = 1, 70 & 63 = 6).
                const std::uint32_t offset = c - bengaliBlock;
                if ((offset < 128) != bengali) continue;
                if (bengali)
                    node.bengaliChildren[offset >> 6] |= std::uint64_t{1} << (offset & 63);
                else if (++node.otherChildren == 0)
                    throw std::length_error("too many characters outside the Bengali block");
                order.push_back(next.get());
                nodes_.emplace_back();
                characters_.push_back(c);
            }
        }
        node.lowChildren = static_cast<std::uint8_t>(std::popcount(node.bengaliChildren[0]));
        nodes_[at] = node;
    }
}

// The Bengali children come first, so with firstChild 10, three of them and two others, only 13
// and 14 are searched.
std::uint32_t TailTrie::otherChild(const Node& parent, char32_t c) const {
    const auto bengali = static_cast<std::uint32_t>(std::popcount(parent.bengaliChildren[0]) +
                                                    std::popcount(parent.bengaliChildren[1]));
    const std::uint32_t first = parent.firstChild + bengali;
    for (std::uint32_t i = first; i < first + parent.otherChildren; ++i)
        if (characters_[i] == c) return i;
    return noNode;
}

std::uint32_t TailTrie::nodeOf(std::string_view text) const {
    if (nodes_.empty() || text.empty()) return noNode;
    std::uint32_t node = 0;
    for (std::size_t end = text.size(); end > 0 && node != noNode;) {
        char32_t c = 0;
        end = previousCharacter(text, end, c);
        node = child(node, c);
    }
    return node;
}

bool TailTrie::contains(std::string_view text) const {
    const std::uint32_t node = nodeOf(text);
    // Reaching a node is not enough: with only abc stored, bc ends at a node that is not marked as
    // a text.
    return node != noNode && nodes_[node].isText;
}

}  // namespace kolmira
