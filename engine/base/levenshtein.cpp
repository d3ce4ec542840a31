// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/base/levenshtein.h"

#include "engine/base/utf8.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace zorel {
namespace {

void code_points(std::string_view text, std::u32string& result) {
    result.clear();
    for (std::size_t pos = 0; pos < text.size();) result.push_back(utf8::decode_next(text, pos));
}

}  // namespace

std::size_t levenshtein_distance(std::string_view a, std::string_view b) {
    // The ranking measures every candidate: the buffers are kept, not
    // allocated for each call.
    thread_local std::u32string x;
    thread_local std::u32string y;
    thread_local std::vector<std::size_t> row;
    code_points(a, x);
    code_points(b, y);
    // One row of the classic table: row[j] is the distance between the
    // first i code points of x and the first j of y.
    row.resize(y.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= x.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t substitution = diagonal + (x[i - 1] == y[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
            diagonal = above;
        }
    }
    return row[y.size()];
}

}  // namespace zorel
