// SPDX-License-Identifier: GPL-3.0-or-later
// A user table (a JSON object of strings, see user_files.h) that takes one
// new entry at a constant cost, however large it is, and that several
// processes may share.
//
// Files, for a table at PATH:
//   PATH          the table as of the last compaction, in the plain format
//                 any reader of the table understands;
//   PATH.journal  entries recorded since, one JSON array ["key","value"]
//                 per line, appended in order (later lines win);
//   PATH.lock     taken with flock: shared while reading PATH and the
//                 journal, exclusive while appending or compacting.
//
// Durability: an entry is in the journal once record() returns, so it
// survives the process being killed at any instant after that. Journal
// appends are not fsync'd: an operating-system crash or power cut may lose
// the entries of the last few seconds (the kernel's write-back delay); a
// compaction fsyncs the new table before renaming it into place.
//
// Compaction rewrites PATH whole (temporary file, fsync, rename) and empties
// the journal. It happens when the journal outgrows COMPACT_MIN_BYTES and
// half the table's size (so its cost per entry stays constant), when PATH is
// missing or unreadable (kept aside first), and when the table is closed
// after recording something. Its owner may prune entries at a compaction.
#pragma once

#include "engine/phonetic/user_files.h"
#include "engine/string_map.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorel {

class JournaledTable {
public:
    static constexpr std::uint64_t COMPACT_MIN_BYTES = 256u << 10;

    // Reads nothing yet; `compact_min_bytes` is for tests of compaction.
    explicit JournaledTable(std::string path, std::uint64_t compact_min_bytes = COMPACT_MIN_BYTES);
    // Compacts when this instance recorded anything.
    ~JournaledTable();
    JournaledTable(const JournaledTable&) = delete;
    JournaledTable& operator=(const JournaledTable&) = delete;

    // Reads the table and its journal. A missing table gives an empty one;
    // an unreadable or malformed one gives the journal's entries alone and
    // is kept aside before the table is next written. Malformed journal
    // lines (a write cut short) are skipped.
    LoadedTable::Status load();

    // Records key → value: takes in what other processes recorded since we
    // last looked, then appends the entry to the journal. The entry is kept
    // in memory even when the files can't be written; returns whether it
    // reached the journal.
    bool record(const std::string& key, const std::string& value);
    // Likewise, with the value made by `next` from the key's current one
    // (null when there is none) once others' entries are taken in, so that
    // nothing another process recorded for the key is lost (a counter).
    bool update(const std::string& key, const std::function<std::string(const std::string* current)>& next);

    // Takes in what other processes recorded since we last looked, unless
    // one of them holds the lock just now: it never waits.
    void refresh();

    // Rewrites the table file with every entry and empties the journal.
    // `prune`, when given, may drop entries first (others' taken in): they
    // leave the files too.
    bool compact(const std::function<void(StringMap&)>& prune = nullptr);

    // For a table whose compactions prune: when another process rewrote the
    // table, what it holds replaces ours, so that what it dropped does not
    // come back from our memory. (By default entries only we hold stay.)
    void take_rewrites_whole() { keep_own_on_reload_ = false; }

    // Entries may be added in memory (derived ones); they reach the file
    // with the next compaction unless the files hold a value for their key.
    StringMap& table() { return table_; }
    const StringMap& table() const { return table_; }
    const std::string& path() const { return path_; }

private:
    class Lock;

    // Reads the table file and the whole journal into a fresh map; entries
    // only we hold are kept. Call with the lock held.
    LoadedTable::Status reload();
    // Takes in the journal lines after `journal_offset_`, or reloads when
    // the table file was replaced. Call with the lock held; false when the
    // journal could not be read.
    bool catch_up();
    // Applies the complete journal lines of `text`; returns bytes used.
    std::size_t apply_journal(std::string_view text);
    bool compact_locked();

    std::string path_;
    std::string journal_path_;
    std::string lock_path_;
    std::uint64_t compact_min_bytes_;
    StringMap table_;
    // The table file as we last read or wrote it, and how far into the
    // journal we have read.
    std::optional<FileIdentity> base_identity_;
    std::uint64_t base_size_ = 0;
    std::uint64_t journal_offset_ = 0;
    bool base_bad_ = false;  // unreadable or malformed: to be kept aside
    bool recorded_ = false;
    bool keep_own_on_reload_ = true;
};

// The table at `path` with its journal, read once (tools, tests).
StringMap load_journaled_table(const std::string& path);

}  // namespace zorel
