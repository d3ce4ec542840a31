// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed keyboard layout's key table, read from a layout file's "layout"
// member, and the lookup of the text one key produces.
#pragma once

#include "engine/method/keycodes.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zorel {

// The layer a main key is looked up in; Shift is not a layer, since shifted
// characters have key codes (and labels) of their own.
enum class LayoutModifiers { Normal, AltGr };

std::string_view to_string(LayoutModifiers modifier);

class Layout {
public:
    Layout() = default;

    // A table from `value`, the "layout" member of a layout file: an object
    // whose every member is a string. Anything else gives nothing.
    static std::optional<Layout> parse(const nlohmann::json& value);

    // The text of `key` on the layer `modifier`; numeric-pad keys only when
    // `numpad` is on. Keys without a label or without text give nothing.
    std::optional<std::string> get_char_for_key(KeyCode key, LayoutModifiers modifier,
                                                bool numpad) const;

    std::size_t size() const { return table_.size(); }

private:
    std::optional<std::string> layout_get_value(std::string_view label,
                                                LayoutModifiers modifier) const;
    std::optional<std::string> layout_get_value_numpad(std::string_view label, bool numpad) const;
    std::optional<std::string> find(const std::string& name) const;

    std::unordered_map<std::string, std::string> table_;
};

}  // namespace zorel
