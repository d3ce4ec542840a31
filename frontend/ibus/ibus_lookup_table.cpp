#include "frontend/ibus/ibus_lookup_table.h"

#include <string>

namespace kolmira {

IBusLookupTable* lookupTableForPage(const CandidateModel& model) {
    const auto& texts = model.candidates();
    int page = model.currentPage();
    IndexRange range = model.range(page);
    int size = range.upper - range.lower;
    if (texts.empty() || size <= 0) return nullptr;

    auto pageSize = static_cast<guint>(size);
    int selected = model.selectedIndex();
    bool cursorOnPage = selected >= range.lower && selected < range.upper;
    IBusLookupTable* table = ibus_lookup_table_new(pageSize, 0, cursorOnPage, FALSE);
    auto addPlaceholders = [&](int pages) {
        for (int i = 0; i < pages * size; ++i) ibus_lookup_table_append_candidate(table, ibus_text_new_from_static_string(""));
    };
    addPlaceholders(page);
    for (int i = range.lower; i < range.upper; ++i)
        ibus_lookup_table_append_candidate(table, ibus_text_new_from_string(texts[static_cast<std::size_t>(i)].c_str()));
    addPlaceholders(model.pageCount() - page - 1);
    for (guint i = 0; i < pageSize; ++i)
        ibus_lookup_table_set_label(table, i, ibus_text_new_from_string(std::to_string(i + 1).c_str()));
    ibus_lookup_table_set_cursor_pos(table, static_cast<guint>(page * size + (cursorOnPage ? selected - range.lower : 0)));
    ibus_lookup_table_set_orientation(table, model.orientation() == CandidateOrientation::vertical
                                                 ? IBUS_ORIENTATION_VERTICAL
                                                 : IBUS_ORIENTATION_HORIZONTAL);
    return table;
}

}  // namespace kolmira
