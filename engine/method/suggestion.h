// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's answer to a key or backspace (Suggestion), and the ranked
// candidates the builders sort before they make one (Rank).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorel {

enum class RankKind : std::uint8_t {
    Leading,   // stands before everything
    Emoji,     // interleaved with Scored by score; two emoji compare equal
    Scored,    // ordered by score
    Trailing,  // stands after everything, ordered by score among themselves
};

// One ranked candidate: kind, 8-bit score (lower is better) and text.
class Rank {
public:
    Rank(RankKind kind, std::uint8_t score, std::string text)
        : text_(std::move(text)), kind_(kind), score_(score) {}

    static Rank leading(std::string text) { return {RankKind::Leading, 0, std::move(text)}; }
    static Rank emoji(std::string text, std::uint8_t score) {
        return {RankKind::Emoji, score, std::move(text)};
    }
    static Rank scored(std::string text, std::uint8_t score) {
        return {RankKind::Scored, score, std::move(text)};
    }
    static Rank trailing(std::string text, std::uint8_t score) {
        return {RankKind::Trailing, score, std::move(text)};
    }

    // A Scored candidate whose score is ten times the code-point Levenshtein
    // distance between `typed` and `text`, saturated at 255 so that a far
    // word never wraps around to a better score than a near one.
    static Rank new_suggestion(std::string text, std::string_view typed);

    RankKind kind() const { return kind_; }
    std::uint8_t score() const { return score_; }
    const std::string& text() const { return text_; }
    std::string& text() { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }

    // Ranks are equal when their texts are; kind and score do not count.
    bool operator==(const Rank& other) const { return text_ == other.text_; }

private:
    std::string text_;
    RankKind kind_;
    std::uint8_t score_;
};

// The fixed order of candidates: Leading first, Trailing last (by score),
// Emoji and Scored interleaved by score, two Emoji equal whatever their
// scores. Every pair compares as less, equal or greater.
std::weak_ordering compare(const Rank& a, const Rank& b);

// "Less than" by compare(), for std::stable_sort. Ties keep insertion order.
// The order is a strict weak order as long as all Emoji ranks of one list
// share one score, which is how the builders make them.
struct RankOrder {
    bool operator()(const Rank& a, const Rank& b) const { return compare(a, b) < 0; }
};

// Stable sort by RankOrder.
void sort_ranks(std::vector<Rank>& ranks);

// Appends `rank` unless a candidate with the same text is already listed:
// the first candidate of a text wins, whatever the kinds and scores.
void push_checked(std::vector<Rank>& list, Rank rank);

// The engine's whole answer for one moment: a candidate list (Full) or a
// single text (Lonely).
class Suggestion {
public:
    struct Full {
        std::string auxiliary_text;
        std::vector<std::string> suggestions;
        std::size_t previously_selected_index = 0;
        bool ansi = false;
    };
    struct Lonely {
        std::string text;
        bool ansi = false;
    };

    // The empty suggestion: Lonely, empty text, ansi off.
    Suggestion() : value_(Lonely{}) {}

    // A candidate list of the ranks' texts, in the given (already sorted)
    // order.
    static Suggestion new_full(std::string auxiliary_text, const std::vector<Rank>& ranks,
                               std::size_t previously_selected_index, bool ansi);
    static Suggestion new_lonely(std::string text, bool ansi);
    static Suggestion empty() { return {}; }

    bool is_lonely() const { return std::holds_alternative<Lonely>(value_); }
    // Lonely with empty text, or Full without candidates.
    bool is_empty() const;

    // Queries of one variant; the other variant stops the process.
    const std::vector<std::string>& get_suggestions() const;
    std::size_t len() const;
    const std::string& get_auxiliary_text() const;
    std::size_t previously_selected_index() const;
    void set_previously_selected_index(std::size_t index);
    const std::string& get_lonely_suggestion() const;

    // The text to show as marked text: the lonely text or candidate `index`
    // (index < len() for Full; ignored for Lonely), converted to the Bijoy
    // encoding when the suggestion is ansi.
    std::string get_pre_edit_text(std::size_t index) const;

    bool get_ansi() const;

private:
    explicit Suggestion(Full full) : value_(std::move(full)) {}
    explicit Suggestion(Lonely lonely) : value_(std::move(lonely)) {}

    const Full& full(std::string_view operation) const;
    Full& full(std::string_view operation);
    const Lonely& lonely(std::string_view operation) const;

    std::variant<Full, Lonely> value_;
};

}  // namespace zorel
