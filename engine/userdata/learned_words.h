// SPDX-License-Identifier: GPL-3.0-or-later
// The words this user commits, counted, in "word-frequency.json" in the user
// data directory (a JSON object of word to count, the counts written as
// decimal strings), kept as a journaled table (see journaled_table.h): a
// commit appends one line to "word-frequency.json.journal", and the table
// file is rewritten only now and then. What other engine instances count
// meanwhile is taken in. A file that can't be read is moved aside and
// counting starts afresh. Typing never depends on it: where the files can't
// be written, the counts are kept in memory.
#pragma once

#include "engine/userdata/journaled_table.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zorel {

class LearnedWords {
public:
    // Reads `path` once; later calls with the same path do nothing.
    void load(const std::string& path);
    // Takes in what other processes counted since (see JournaledTable::refresh).
    void refresh() {
        if (table_) table_->refresh();
    }
    std::uint32_t count(std::string_view word) const;
    // Counts one more commit of `word` in the table at `path`. False when
    // the count could not be saved (it is kept in memory): problem() says
    // why.
    bool record(std::string_view word, const std::string& path);
    // Why the files could not be written or were refused at loading; nothing
    // after a successful write.
    std::optional<FileProblem> problem() const { return table_ ? table_->problem() : std::nullopt; }

    // The table, for an owner that writes it in steps of its own.
    JournaledTable* table() { return table_.get(); }
    // The count after one more commit, from the current one (null: none).
    static std::string counted_once_more(const std::string* current);
    // Drops the least used words down to nine tenths of MAX_WORDS when the
    // table holds more than MAX_WORDS; `kept`, just counted, stays.
    static void prune(StringMap& table, std::string_view kept);

    // The most words kept: past it the least used are dropped (from the
    // files too), down to nine tenths of it.
    static constexpr std::size_t MAX_WORDS = 20000;
    // Counts stop growing here.
    static constexpr std::uint32_t MAX_COUNT = 1000000;

private:
    std::unique_ptr<JournaledTable> table_;
};

}  // namespace zorel
