// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the spell checker's tests.
#pragma once

#include "app/spell/log.h"
#include "app/spell/spell_server_delegate.h"

#include <memory>
#include <string>
#include <vector>

namespace kolmira::testing {

// Collects log lines while alive.
class CapturedLog {
public:
    // The sink captures this object's address, so the object must stay where it is until its
    // destructor replaces the sink.
    CapturedLog() {
        setLogSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    // Sets an empty sink, not the one in place before this object was made.
    ~CapturedLog() { setLogSink({}); }
    std::vector<std::string> lines;
};

// Builds a checker without a file: the list is marked loaded by hand, which a file's loader would
// otherwise settle.
inline std::unique_ptr<KolmiraSpellServerDelegate> checkerOf(
    std::vector<std::string> words, const WordFrequencies& frequencies = {},
    const std::vector<std::string>& endings = {},
    const std::vector<std::string>& compoundHeads = {},
    const std::vector<std::string>& sandhiHeads = {}) {
    // Lives until the checker is built, so its start-up lines stay out of the test's output.
    CapturedLog quiet;
    WordListFile list;
    list.loaded = true;
    list.words = std::move(words);
    return std::make_unique<KolmiraSpellServerDelegate>(
        list, "test words", frequencies, WordForms(endings, compoundHeads, sandhiHeads));
}

}  // namespace kolmira::testing
