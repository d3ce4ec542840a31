// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/method/suggestion.h"

#include "engine/base/contract.h"
#include "engine/base/levenshtein.h"
#include "engine/bijoy/bijoy2000.h"

#include <algorithm>
#include <string>
#include <utility>

namespace zorel {

// Scores, orders and deduplicates candidates, and wraps the result in a Suggestion. A candidate
// becomes a Rank, push_checked keeps one per text, sort_ranks orders the list, and new_full copies
// only the texts, so kinds and scores end there. A Suggestion holds either a list or a single
// text, and accessors meant for one of them reach it through full() or lonely(), which stop the
// process on a mismatch. Texts are stored unconverted; get_pre_edit_text alone applies the Bijoy
// encoding.
Rank Rank::new_suggestion(std::string text, std::string_view typed) {
    const std::size_t distance = levenshtein_distance(typed, text);
    // Clamped while still a wide integer: 26 edits make 260, which the 8-bit cast would turn into
    // 4. From 26 edits on, all words tie at 255.
    const std::size_t score = std::min<std::size_t>(distance * 10, 255);
    return scored(std::move(text), static_cast<std::uint8_t>(score));
}

std::weak_ordering compare(const Rank& a, const Rank& b) {
    const auto by_score = a.score() <=> b.score();
    const RankKind x = a.kind();
    const RankKind y = b.kind();
    if (x == y) {
        // Two Emoji tie even with scores 1 and 9, so the stable sort leaves them in insertion
        // order.
        if (x == RankKind::Leading || x == RankKind::Emoji) return std::weak_ordering::equivalent;
        return by_score;
    }
    // The kinds differ from here on, so at most one side is Leading and at most one Trailing.
    // Scores play no part: Trailing 0 still follows Scored 255.
    if (x == RankKind::Leading || y == RankKind::Trailing) return std::weak_ordering::less;
    if (y == RankKind::Leading || x == RankKind::Trailing) return std::weak_ordering::greater;
    // One Emoji and one Scored.
    return by_score;
}

// Emoji 1, Scored 5 and Emoji 9 in one list would break the ordering the sort relies on: the Emoji
// tie, yet the Scored one falls between them.
void sort_ranks(std::vector<Rank>& ranks) {
    std::stable_sort(ranks.begin(), ranks.end(), RankOrder{});
}

void push_checked(std::vector<Rank>& list, Rank rank) {
    const bool present = std::any_of(list.begin(), list.end(),
                                     [&](const Rank& r) { return r.text() == rank.text(); });
    if (!present) list.push_back(std::move(rank));
}

Suggestion Suggestion::new_full(std::string auxiliary_text, const std::vector<Rank>& ranks,
                                std::size_t previously_selected_index, bool ansi) {
    // The selected index is stored as given, without comparing it to the number of ranks.
    Full full{std::move(auxiliary_text), {}, previously_selected_index, ansi};
    full.suggestions.reserve(ranks.size());
    for (const Rank& rank : ranks) full.suggestions.push_back(rank.text());
    return Suggestion(std::move(full));
}

Suggestion Suggestion::new_lonely(std::string text, bool ansi) {
    return Suggestion(Lonely{std::move(text), ansi});
}

bool Suggestion::is_empty() const {
    if (const auto* lonely = std::get_if<Lonely>(&value_)) return lonely->text.empty();
    return std::get<Full>(value_).suggestions.empty();
}

const Suggestion::Full& Suggestion::full(std::string_view operation) const {
    if (const auto* full = std::get_if<Full>(&value_)) return *full;
    contract_violation("assertion failed: " + std::string(operation) +
                       " needs a candidate list (Full) suggestion, but this one is Lonely");
}

Suggestion::Full& Suggestion::full(std::string_view operation) {
    // as_const picks the const overload, which does the check; without it this function would call
    // itself forever.
    return const_cast<Full&>(std::as_const(*this).full(operation));
}

const Suggestion::Lonely& Suggestion::lonely(std::string_view operation) const {
    if (const auto* lonely = std::get_if<Lonely>(&value_)) return *lonely;
    contract_violation("assertion failed: " + std::string(operation) +
                       " needs a Lonely suggestion, but this one is a candidate list (Full)");
}

const std::vector<std::string>& Suggestion::get_suggestions() const {
    return full("get_suggestions").suggestions;
}

std::size_t Suggestion::len() const { return full("len").suggestions.size(); }

const std::string& Suggestion::get_auxiliary_text() const {
    return full("get_auxiliary_text").auxiliary_text;
}

std::size_t Suggestion::previously_selected_index() const {
    return full("previously_selected_index").previously_selected_index;
}

void Suggestion::set_previously_selected_index(std::size_t index) {
    full("set_previously_selected_index").previously_selected_index = index;
}

const std::string& Suggestion::get_lonely_suggestion() const {
    return lonely("get_lonely_suggestion").text;
}

std::string Suggestion::get_pre_edit_text(std::size_t index) const {
    if (const auto* lonely = std::get_if<Lonely>(&value_)) {
        return lonely->ansi ? unicode_to_bijoy(lonely->text) : lonely->text;
    }
    const Full& full = std::get<Full>(value_);
    // An empty list fails for index 0 too, so callers check is_empty() first.
    if (index >= full.suggestions.size()) {
        contract_violation("assertion failed: index < len() in get_pre_edit_text (index " +
                           std::to_string(index) + ", length " +
                           std::to_string(full.suggestions.size()) + ")");
    }
    const std::string& text = full.suggestions[index];
    return full.ansi ? unicode_to_bijoy(text) : text;
}

bool Suggestion::get_ansi() const {
    // Both variants have an ansi member, so this query works on either and never stops the
    // process.
    return std::visit([](const auto& v) { return v.ansi; }, value_);
}

}  // namespace zorel
