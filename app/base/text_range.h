// SPDX-License-Identifier: GPL-3.0-or-later
// A stretch of text counted in UTF-16 code units: where a client's marked
// text or selection is, where the spell checker found a word. A location of
// `notFound` means there is no such stretch.
#pragma once

#include <cstddef>
#include <limits>

namespace kolmira {

inline constexpr std::size_t notFound = std::numeric_limits<std::size_t>::max();

struct TextRange {
    std::size_t location = notFound;
    std::size_t length = 0;

    bool found() const { return location != notFound; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

}  // namespace kolmira
