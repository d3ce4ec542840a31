// The words this user commits, counted, in "word-frequency.json" in the user
// data directory (a JSON object of word to count, the counts written as
// decimal strings). Read on first use, rewritten whole through a temporary
// file after each commit; a file that can't be read is moved aside and
// counting starts afresh. Typing never depends on it.
#pragma once

#include "engine/string_map.h"
#include "engine/whole_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zorel {

class LearnedWords {
public:
    // Reads `path` once; later calls with the same path do nothing.
    void load(const std::string& path);
    std::uint32_t count(std::string_view word) const;
    // Counts one more commit of `word` and saves the table to `path`,
    // taking in what another engine instance may have written meanwhile.
    void record(std::string_view word, const std::string& path);

    // The most words kept: past it the least used are dropped.
    static constexpr std::size_t MAX_WORDS = 20000;

private:
    void take_in(const StringMap& table);
    void read(const std::string& path);

    std::unordered_map<std::string, std::uint32_t, StringHash, std::equal_to<>> counts_;
    std::optional<std::string> loaded_path_;
    std::optional<FileIdentity> identity_;
};

}  // namespace zorel
