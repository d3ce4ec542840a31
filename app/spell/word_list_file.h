// SPDX-License-Identifier: GPL-3.0-or-later
// Reading of a spell word list file: a UTF-8 JSON object whose members are
// arrays of strings. The words are the strings of all arrays together.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kolmira {

struct WordListFile {
    bool loaded = false;
    std::string path;                // the file read, when one was
    std::string error;               // why it was refused, when it was
    std::vector<std::string> words;  // in file order, repeats kept
};

// Files above this size are refused: every application that loads the spell
// checker would otherwise pay for a runaway file in memory and start-up time.
inline constexpr std::size_t maxWordListBytes = 32u * 1024 * 1024;

WordListFile readWordListFile(const std::string& path);

// The same check on text already in memory.
WordListFile parseWordList(const std::string& json);

}  // namespace kolmira
