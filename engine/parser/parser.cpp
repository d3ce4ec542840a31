// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parser/parser.h"

#include "engine/base/utf8.h"

#include <algorithm>
#include <cassert>

namespace zorel {
namespace {

// Capitals that select letters of their own; every other capital is folded.
constexpr std::string_view KEPT_CAPITALS = "DGIJNORSTUYZ";

// Takes a whole code point, so Bengali letters, like spaces and digits, count as non-letters in
// the conditions.
bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Leaves out y and w, which therefore count as consonants.
bool is_roman_vowel(char32_t c) {
    switch (c) {
        case 'A':
        case 'E':
        case 'I':
        case 'O':
        case 'U':
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u': return true;
        default: return false;
    }
}

bool in_scope(const Match& match, char32_t c) {
    switch (match.scope) {
        case Scope::Vowel: return is_roman_vowel(c);
        case Scope::Consonant: return is_ascii_letter(c) && !is_roman_vowel(c);
        case Scope::NonLetter: return !is_ascii_letter(c);
        case Scope::Digit: return c >= '0' && c <= '9';
        // Plain `char` may be signed. Without the cast a byte above 0x7F would widen to a huge
        // code point and never match.
        case Scope::Exact: return c == static_cast<unsigned char>(match.exact);
    }
    return false;
}

bool holds(const Match& match, char32_t previous, char32_t next) {
    switch (match.kind) {
        case MatchKind::Prefix: return in_scope(match, previous);
        case MatchKind::Suffix: return in_scope(match, next);
        // At either end of the text the neighbour is a space, so a negated vowel or consonant
        // condition holds there.
        case MatchKind::NotPrefix: return !in_scope(match, previous);
        case MatchKind::NotSuffix: return !in_scope(match, next);
    }
    return false;
}

// Rules are tried in table order and the first whose conditions all hold wins, so a broad rule
// placed early hides later ones. A rule without conditions would hold everywhere.
std::string_view choose_output(const Pattern& pattern, char32_t previous, char32_t next) {
    for (const Rule& rule : pattern.rules) {
        const bool all = std::all_of(rule.matches.begin(), rule.matches.end(),
                                     [&](const Match& m) { return holds(m, previous, next); });
        if (all) return rule.replace;
    }
    return pattern.replace;
}

// Works byte by byte and keeps the length. UTF-8 bytes of other scripts lie outside A to Z and
// pass unchanged. "BHAT" becomes "bhaT", since T is a kept capital.
std::string fold_case(std::string_view input) {
    std::string folded(input);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z' && KEPT_CAPITALS.find(c) == std::string_view::npos) {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

}  // namespace

Patterns::Patterns(std::span<const Pattern> table) {
    sorted_.reserve(table.size());
    for (const Pattern& pattern : table) sorted_.push_back(&pattern);
    // The sort must be stable: equal find texts stay in table order, which puts the later row last
    // in its run.
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const Pattern* a, const Pattern* b) { return a->find < b->find; });
    // Keep the last of each run of equal find texts: the later row wins.
    std::vector<const Pattern*> unique;
    unique.reserve(sorted_.size());
    for (std::size_t i = 0; i < sorted_.size(); ++i) {
        if (i + 1 < sorted_.size() && sorted_[i + 1]->find == sorted_[i]->find) continue;
        if (sorted_[i]->find.empty()) continue;  // would match everywhere and consume nothing
        unique.push_back(sorted_[i]);
        longest_ = std::max(longest_, sorted_[i]->find.size());
    }
    sorted_ = std::move(unique);
    // Positions are stored as 16-bit numbers below, so a larger table would wrap them.
    assert(sorted_.size() < 0xFFFF);
    // first_byte_[b] .. first_byte_[b + 1] is the run of keys starting with byte b.
    std::size_t i = 0;
    // Runs to 256 inclusive so that byte 255 also has an end. `i` is never reset, because the keys
    // are sorted by unsigned byte, the order used here.
    for (int b = 0; b <= 256; ++b) {
        while (i < sorted_.size() && static_cast<unsigned char>(sorted_[i]->find[0]) < b) ++i;
        first_byte_[b] = static_cast<std::uint16_t>(i);
    }
}

const Pattern* Patterns::find_pattern(std::string_view text) const {
    if (text.empty()) return nullptr;
    const auto b = static_cast<unsigned char>(text[0]);
    const auto begin = sorted_.begin() + first_byte_[b];
    const auto end = sorted_.begin() + first_byte_[b + 1];
    if (begin == end) return nullptr;
    // The longest key that is a prefix of text: try each length, longest first.
    for (std::size_t len = std::min(longest_, text.size()); len > 0; --len) {
        // For "kkhma" the five bytes fail, then "kkhm" matches, so the shorter "kkh" and "kk" are
        // never tried.
        const std::string_view key = text.substr(0, len);
        const auto it = std::lower_bound(
            begin, end, key, [](const Pattern* p, std::string_view k) { return p->find < k; });
        if (it != end && (*it)->find == key) return *it;
    }
    return nullptr;
}

Parser::Parser(std::span<const Pattern> table) : patterns_(table) {}

Parser Parser::new_phonetic() { return Parser(phonetic_table()); }

const Parser& Parser::phonetic() {
    // C++ initialises a local static once, even when several threads arrive together.
    static const Parser parser = new_phonetic();
    return parser;
}

std::string Parser::convert(std::string_view input) const {
    std::string output;
    output.reserve(64);
    convert_into(input, output);
    return output;
}

void Parser::convert_into(std::string_view input, std::string& output) const {
    // `output` is emptied before `input` is read, so `input` must not be a view into `output`.
    output.clear();
    const std::string folded = fold_case(input);
    const std::string_view text = folded;
    // Starting from a space makes the first letter count as following a non-letter, which selects
    // full vowels.
    char32_t previous = ' ';
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view rest = text.substr(pos);
        const Pattern* pattern = patterns_.find_pattern(rest);
        // With no matching row, one whole character is copied unchanged and becomes the left
        // neighbour of the next match.
        if (pattern == nullptr) {
            const std::size_t start = pos;
            previous = utf8::decode_next(text, pos);
            output.append(text.substr(start, pos - start));
            continue;
        }
        const std::size_t after = pos + pattern->find.size();
        char32_t next = ' ';
        if (after < text.size()) {
            // Decoding advances its position argument, so a copy is used to peek without moving
            // on.
            std::size_t p = after;
            next = utf8::decode_next(text, p);
        }
        output.append(choose_output(*pattern, previous, next));
        // The left neighbour is the last Roman character consumed, not the Bengali output. In
        // "amar" the first "a" follows a space and gives আ, while the second follows "m" and gives
        // া.
        previous = utf8::last_char(pattern->find);
        // Always moves forward, because the index drops empty find texts.
        pos = after;
    }
}

}  // namespace zorel
