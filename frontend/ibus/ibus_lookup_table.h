// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's current candidate page as an IBus lookup table.
//
// IBus pages a table in pages of one fixed size, while the controller's
// pages are cut by measured width, and a panel only ever draws the page
// that holds the cursor. The table therefore carries the current page's
// candidates with the page size set to theirs; one page of empty
// placeholders before it when there is a previous page and one placeholder
// after it when there is a next one, so a panel enables its arrows (which
// reach the engine) without the whole list crossing the bus on every key.
// Labels 1–n, the highlighted candidate as cursor, and the orientation.
#pragma once

#include "frontend/candidates/candidate_model.h"

#include <ibus.h>

#include <optional>
#include <string>
#include <vector>

namespace kolmira {

// What a lookup table shows, to be compared with what was sent last.
struct LookupPage {
    std::vector<std::string> candidates;  // the current page's
    int cursor = -1;                      // in the page; -1 when the highlight is elsewhere
    bool hasPrevious = false;
    bool hasNext = false;
    bool vertical = false;
    friend bool operator==(const LookupPage&, const LookupPage&) = default;
};

// The model's current page; none when it has no candidates.
std::optional<LookupPage> lookupPageOf(const CandidateModel& model);

// A new floating table (the caller sinks or hands it on).
IBusLookupTable* lookupTableFor(const LookupPage& page);

}  // namespace kolmira
