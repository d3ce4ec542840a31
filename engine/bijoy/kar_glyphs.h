// SPDX-License-Identifier: GPL-3.0-or-later
// Character tests used to pick among the alternative Bijoy vowel-sign glyphs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorel::bijoy {

// The last `n` characters of a cluster, cut as its last 3n bytes (every
// character of a well-formed cluster is three bytes long): the whole cluster
// when it is shorter, nothing when the cut falls inside a character.
std::optional<std::string_view> last(std::string_view cluster, std::size_t n);

// Consonants whose right side stands on the base line: u, uu and the
// vocalic r take their low form after them.
bool is_base_line_right_char(std::string_view character);

// The three-character la-phala combinations that take the ra-form of u/uu.
bool is_special_combination_with_l(std::string_view tail);

// The three- and five-character ra-phala combinations.
bool is_special_combination_with_r_fola(std::string_view tail);

// The Bijoy glyph of vowel sign `kar` attached to `cluster`; `front_facing`
// selects the word-initial form of e-kar and oi-kar. Signs without a glyph
// of their own come back as they are.
std::string replace_kar(char32_t kar, bool front_facing, std::string_view cluster);

// Whether the cluster in front of the vowel sign at byte `pos` starts its
// word, which selects the front-facing e-kar and oi-kar glyphs.
bool is_front_facing(std::string_view text, std::size_t pos);

}  // namespace zorel::bijoy
