// SPDX-License-Identifier: GPL-3.0-or-later
// A set of short texts (endings, compound heads) read from their last
// character backwards, so that which of them a word ends with is found in
// one walk from the word's end, a character a step, instead of a hashed
// look-up of every longer tail. A word that ends with none of them is told
// so at its last character or two.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kolmira {

class TailTrie {
public:
    TailTrie() = default;
    // `texts` are well-formed UTF-8 in the form words will be given in;
    // empty ones are left out. Throws std::length_error when a node would
    // have more than 65,535 children outside the Bengali block.
    explicit TailTrie(const std::vector<std::string_view>& texts);

    bool empty() const { return textCount_ == 0; }
    std::size_t size() const { return textCount_; }
    bool contains(std::string_view text) const;

    // Calls visit(cut, characters before the cut) for each cut, longest tail
    // last, where the text from `cut` to the end of `word` is one of the
    // texts and at least `charactersBefore` characters are left before it;
    // stops when visit returns false, or as soon as no text ends with the
    // tail read so far. `word` is well-formed UTF-8 of `characters`
    // characters.
    template <typename Visit>
    void forEachTail(std::string_view word, std::size_t characters, std::size_t charactersBefore,
                     Visit&& visit) const {
        if (nodes_.empty()) return;
        std::uint32_t node = 0;
        std::size_t cut = word.size();
        // Each step leaves one character fewer before the cut.
        for (std::size_t left = characters; left > charactersBefore; --left) {
            char32_t c = 0;
            cut = previousCharacter(word, cut, c);
            node = child(node, c);
            if (node == noNode) return;
            if (nodes_[node].isText && !visit(cut, left - 1)) return;
        }
    }

private:
    static constexpr std::uint32_t noNode = 0xFFFFFFFF;
    static constexpr char32_t bengaliBlock = 0x0980;  // to U+09FF
    // A node's children lie side by side: those of the Bengali block first,
    // in code point order and told by a bit each, then any others.
    struct Node {
        std::uint64_t bengaliChildren[2] = {0, 0};
        std::uint32_t firstChild = 0;
        std::uint16_t otherChildren = 0;
        std::uint8_t lowChildren = 0;  // the bits set in bengaliChildren[0]
        bool isText = false;
    };

    // The start of the character that ends at `end`, its code point in `c`.
    static std::size_t previousCharacter(std::string_view text, std::size_t end, char32_t& c) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        // Nearly every character of a Bengali word has three bytes.
        if (end >= 3 && (byte(end - 3) & 0xF0) == 0xE0) {
            c = ((byte(end - 3) & 0x0Fu) << 12) | ((byte(end - 2) & 0x3Fu) << 6) |
                (byte(end - 1) & 0x3Fu);
            return end - 3;
        }
        std::size_t start = end - 1;
        while (start > 0 && (byte(start) & 0xC0) == 0x80) --start;
        const std::size_t length = end - start;
        c = length == 1 ? byte(start) : byte(start) & (0x7F >> length);
        for (std::size_t i = start + 1; i < end; ++i) c = (c << 6) | (byte(i) & 0x3F);
        return start;
    }

    std::uint32_t child(std::uint32_t node, char32_t c) const {
        const Node& parent = nodes_[node];
        const std::uint32_t offset = c - bengaliBlock;
        if (offset < 128) {
            const std::uint64_t bits = parent.bengaliChildren[offset >> 6];
            const std::uint64_t bit = std::uint64_t{1} << (offset & 63);
            if ((bits & bit) == 0) return noNode;
            const auto before = static_cast<std::uint32_t>(std::popcount(bits & (bit - 1)));
            return parent.firstChild + before + (offset >= 64 ? parent.lowChildren : 0);
        }
        return otherChild(parent, c);
    }

    std::uint32_t otherChild(const Node& parent, char32_t c) const;
    std::uint32_t nodeOf(std::string_view text) const;

    std::vector<Node> nodes_;
    std::vector<char32_t> characters_;  // of each node, by its index
    std::size_t textCount_ = 0;
};

}  // namespace kolmira
