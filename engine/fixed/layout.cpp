// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fixed/layout.h"

namespace zorel {

// Turns a JSON object into a map from entry names to texts, then answers key lookups by composing
// the same names. get_char_for_key picks the route: numeric-pad keys go by bare label, other keys
// by a name that includes the layer, and both end in find.
std::string_view to_string(LayoutModifiers modifier) {
    return modifier == LayoutModifiers::AltGr ? "AltGr" : "Normal";
}

std::optional<Layout> Layout::parse(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    Layout layout;
    layout.table_.reserve(value.size());
    for (const auto& [name, text] : value.items()) {
        // One member that is not a string rejects the whole layout, including the entries gathered
        // so far.
        if (!text.is_string()) return std::nullopt;
        // An empty text means the key produces nothing: keep it out.
        if (const auto& s = text.get_ref<const std::string&>(); !s.empty())
            layout.table_.emplace(name, s);
    }
    return layout;
}

std::optional<std::string> Layout::get_char_for_key(KeyCode key, LayoutModifiers modifier,
                                                    bool numpad) const {
    if (!is_defined_keycode(key)) return std::nullopt;
    const std::string_view label = keycode_layout_label(key);
    // The layer is not passed on, so AltGr makes no difference to a numeric-pad key.
    if (is_numpad_keycode(key)) return layout_get_value_numpad(label, numpad);
    return layout_get_value(label, modifier);
}

std::optional<std::string> Layout::layout_get_value(std::string_view label,
                                                    LayoutModifiers modifier) const {
    std::string name;
    // Room for "Key_", the label, "_" and the longer layer name "Normal": label "j" gives
    // "Key_j_Normal", 4 + 1 + 1 + 6 = 12 characters.
    name.reserve(4 + label.size() + 1 + 6);
    name.append("Key_").append(label).append("_").append(to_string(modifier));
    return find(name);
}

std::optional<std::string> Layout::layout_get_value_numpad(std::string_view label,
                                                           bool numpad) const {
    if (!numpad) return std::nullopt;
    return find(std::string(label));
}

std::optional<std::string> Layout::find(const std::string& name) const {
    const auto it = table_.find(name);
    if (it == table_.end()) return std::nullopt;
    return it->second;
}

}  // namespace zorel
