// SPDX-License-Identifier: GPL-3.0-or-later
// A word list of a test's own, packed the way the built-in one is.
#pragma once

#include "engine/base/utf8.h"
#include "engine/search/fst.h"
#include "engine/search/fst_builder.h"

#include <string>
#include <vector>

namespace zorel::test {

struct WordList {
    explicit WordList(const std::vector<std::string>& words) {
        Automaton encoder({}, FstAlphabet::Bengali);
        std::vector<std::string> bytes;
        for (const auto& word : words) {
            std::string b;
            for (std::size_t i = 0; i < word.size();)
                b.push_back(static_cast<char>(*encoder.byte_of(utf8::decode_next(word, i))));
            bytes.push_back(b);
        }
        packed = fst::build_automaton(bytes);
        automaton = Automaton(packed, FstAlphabet::Bengali);
    }
    std::vector<uint32_t> packed;
    Automaton automaton;
};

}  // namespace zorel::test
