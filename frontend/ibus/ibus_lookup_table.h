// The controller's current candidate page as an IBus lookup table.
//
// IBus pages a table in pages of one fixed size, while the controller's
// pages are cut by measured width. The table therefore carries the current
// page's candidates at the position of page `p` in a list of equal pages
// of the current page's size (the other pages are empty placeholders that
// no panel shows), so a panel draws "page p of N" with working arrows,
// labels 1–n, the highlighted candidate as cursor and the orientation.
#pragma once

#include "frontend/candidates/candidate_model.h"

#include <ibus.h>

namespace kolmira {

// A new floating table (the caller sinks or hands it on); null when the
// model has no candidates.
IBusLookupTable* lookupTableForPage(const CandidateModel& model);

}  // namespace kolmira
