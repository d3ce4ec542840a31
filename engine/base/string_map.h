// SPDX-License-Identifier: GPL-3.0-or-later
// A hash map of strings to strings that can be probed with a string_view
// without building a std::string first.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zorel {

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

using StringMap = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;

}  // namespace zorel
