// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the packed minimal acyclic automaton that stores a set of byte
// strings (the word list, the block keys). Used at build time by the table
// generator and by tests that need a small word list of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorel::fst {

// The packed form: element 0 is the root's first arc (0 when the root has no
// arc), element 1 is 1 when the empty string is in the set, then the arcs.
// Each arc is one 32-bit word: bits 0-7 the label, bit 8 "last arc of its
// state", bit 9 "target state is final", bits 10-31 the index (in the whole
// array) of the target's first arc, 0 when the target has no arc. A state's
// arcs are stored together, sorted by label.
std::vector<uint32_t> build_automaton(std::vector<std::string> keys);

}  // namespace zorel::fst
