// SPDX-License-Identifier: GPL-3.0-or-later
// The phonetic transliterator: Roman text in, Bengali script out, driven by
// one compiled-in table of patterns with context rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorel {

// Which neighbour a condition looks at, and whether it is negated.
enum class MatchKind : std::uint8_t { Prefix, Suffix, NotPrefix, NotSuffix };

// Character class of a condition. Letters are ASCII letters only.
enum class Scope : std::uint8_t { Vowel, Consonant, NonLetter, Digit, Exact };

// One condition on the character before (Prefix) or after (Suffix) a match.
struct Match {
    MatchKind kind;
    Scope scope;
    char exact = 0;  // the character an Exact scope must equal
};

// Replacement used when every one of its matches holds.
struct Rule {
    std::span<const Match> matches;
    std::string_view replace;
};

// One row of a pattern table: Roman `find` text, its default Bengali output
// and the rules that may choose another output.
struct Pattern {
    std::string_view find;
    std::string_view replace;
    std::span<const Rule> rules = {};
};

// The built-in phonetic table (286 rows), in table order.
std::span<const Pattern> phonetic_table();

// Lookup index over a pattern table. When a find text occurs more than once,
// the later row wins. The table's storage must outlive the index.
class Patterns {
public:
    explicit Patterns(std::span<const Pattern> table);

    // The pattern with the longest find text that is a prefix of `text`
    // (byte comparison), or nullptr when there is none.
    const Pattern* find_pattern(std::string_view text) const;

    // Number of distinct find texts.
    std::size_t size() const { return sorted_.size(); }

private:
    std::vector<const Pattern*> sorted_;            // by find text, unique
    std::array<std::uint16_t, 257> first_byte_{};   // bucket starts in sorted_
    std::size_t longest_ = 0;                       // longest find text
};

// Immutable after construction; any number of threads may convert at once.
class Parser {
public:
    // Builds the index over the built-in phonetic table.
    static Parser new_phonetic();

    // A process-wide phonetic parser, built on first use.
    static const Parser& phonetic();

    // Parser over any table (whose storage must outlive the parser).
    explicit Parser(std::span<const Pattern> table);

    std::string convert(std::string_view input) const;

    // Clears `output`, then appends the conversion of `input`.
    void convert_into(std::string_view input, std::string& output) const;

    const Patterns& patterns() const { return patterns_; }

private:
    Patterns patterns_;
};

}  // namespace zorel
