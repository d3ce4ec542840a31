// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/ibus/ibus_lookup_table.h"

#include <algorithm>
#include <iterator>

namespace kolmira {

// Copies the model's current page into a plain value, then builds the IBus table from that value
// alone. Indices change base on the way: list-wide in the model, page-relative in LookupPage,
// table-wide again behind any placeholders.
std::optional<LookupPage> lookupPageOf(const CandidateModel& model) {
    const auto& texts = model.candidates();
    int page = model.currentPage();
    IndexRange range = model.range(page);
    // An empty page stops here, since its candidate count becomes the table's page size, which
    // must not be zero.
    if (texts.empty() || range.upper <= range.lower) return std::nullopt;

    LookupPage shown;
    shown.candidates.assign(texts.begin() + range.lower, texts.begin() + range.upper);
    int selected = model.selectedIndex();
    // The range is half-open: for 5 to 9, selected 7 gives cursor 2, while 9 leaves -1.
    if (selected >= range.lower && selected < range.upper) shown.cursor = selected - range.lower;
    shown.hasPrevious = page > 0;
    shown.hasNext = page + 1 < model.pageCount();
    shown.vertical = model.orientation() == CandidateOrientation::vertical;
    return shown;
}

IBusLookupTable* lookupTableFor(const LookupPage& page) {
    auto size = static_cast<guint>(page.candidates.size());
    // A full page of placeholders keeps the candidates page-aligned: with size 4 they take
    // positions 4 to 7.
    guint first = page.hasPrevious ? size : 0;
    IBusLookupTable* table = ibus_lookup_table_new(size, 0, page.cursor >= 0, FALSE);
    for (guint i = 0; i < first; ++i) ibus_lookup_table_append_candidate(table, ibus_text_new_from_static_string(""));
    for (const std::string& text : page.candidates)
        ibus_lookup_table_append_candidate(table, ibus_text_new_from_string(text.c_str()));
    if (page.hasNext) ibus_lookup_table_append_candidate(table, ibus_text_new_from_static_string(""));
    static constexpr const char* labels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // Labels belong to page slots, so placeholders do not shift them.
    for (guint i = 0; i < size; ++i)
        ibus_lookup_table_set_label(table, i,
                                    i < std::size(labels) ? ibus_text_new_from_static_string(labels[i])
                                                          : ibus_text_new_from_string(std::to_string(i + 1).c_str()));
    // Without a highlight the hidden cursor still sits on the first real candidate, keeping this
    // page the one drawn.
    ibus_lookup_table_set_cursor_pos(table, first + static_cast<guint>(std::max(page.cursor, 0)));
    ibus_lookup_table_set_orientation(table, page.vertical ? IBUS_ORIENTATION_VERTICAL : IBUS_ORIENTATION_HORIZONTAL);
    return table;
}

}  // namespace kolmira
