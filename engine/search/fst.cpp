#include "engine/search/fst.h"

#include "engine/data/tables.h"

namespace zorel {

char32_t next_code_point(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t extra = b0 >= 0xF0 && b0 < 0xF5 ? 3 : b0 >= 0xE0 && b0 < 0xF0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : 0;
    if (extra == 0 || i + extra >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = b0 & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3Fu);
    }
    static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

Automaton::Automaton(std::span<const uint32_t> packed, FstAlphabet alphabet)
    : arcs_(packed), alphabet_(alphabet) {
    if (packed.size() >= 2) root_ = FstState{packed[0], packed[1] != 0};
}

std::optional<uint8_t> Automaton::byte_of(char32_t c) const {
    if (alphabet_ == FstAlphabet::Ascii) {
        if (c < 0x80) return static_cast<uint8_t>(c);
        return std::nullopt;
    }
    if (c >= 0x0980 && c <= 0x09FF) return static_cast<uint8_t>(c & 0xFF);
    if (c == 0x200C || c == 0x200D) return static_cast<uint8_t>(c & 0xFF);
    return std::nullopt;
}

std::optional<FstState> Automaton::walk(FstState from, std::string_view text) const {
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = byte_of(next_code_point(text, i));
        if (!byte) return std::nullopt;
        auto next = step(from, *byte);
        if (!next) return std::nullopt;
        from = *next;
    }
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
    append_utf8(joined, c);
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
        auto byte = automaton_->byte_of(next_code_point(text, i));
        if (!byte) break;
        auto next = automaton_->step(state, *byte);
        if (!next) break;
        state = *next;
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
