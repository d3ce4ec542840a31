// SPDX-License-Identifier: GPL-3.0-or-later
// Edit distance between two texts, counted in Unicode code points.
#pragma once

#include <cstddef>
#include <string_view>

namespace zorel {

std::size_t levenshtein_distance(std::string_view a, std::string_view b);

}  // namespace zorel
