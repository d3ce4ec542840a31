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
// Compaction rewrites PATH whole (temporary file PATH.tmp-XXXXXX, fsync,
// rename) and empties the journal, once every line of it has been taken in.
// It happens when the journal outgrows COMPACT_MIN_BYTES and half the table's
// size (so its cost per entry stays constant), when PATH is missing or
// unreadable (kept aside first), and when the table is closed after recording
// something. Its owner may prune entries at a compaction. Temporary files
// left by a compaction cut short are removed when the table is loaded.
//
// Hostile or odd files: none of the three is opened through a symbolic link
// or when it is not a regular file (a FIFO would block); such a table file is
// kept aside like a malformed one, and such a journal or lock file stops
// writes (the problem names it). Journal lines longer than MAX_LINE_BYTES are
// skipped.
//
// Size: the table holds at most MAX_TABLE_BYTES (each entry counted at its
// written size plus ENTRY_OVERHEAD, about what it costs in memory), so that
// its file always loads (MAX_TABLE_BYTES is below MAX_USER_FILE_SIZE) and
// memory stays bounded however large the journal grew. Loading reads the
// journal from its end back, newest entry first, and the table file last:
// what does not fit any more is the oldest and is left out (and so leaves
// the files at the next compaction). Loading stops at 15/16 of the
// limit, so that the entries recorded after a full load fit without pruning;
// a compaction that finds the table over the limit prunes it back to that
// share, sparing the entry recorded last (the table does not know the age of
// the others).
#pragma once

#include "engine/base/string_map.h"
#include "engine/userdata/user_files.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zorel {

class JournaledTable {
public:
    static constexpr std::uint64_t COMPACT_MIN_BYTES = 256u << 10;
    static constexpr std::uint64_t MAX_TABLE_BYTES = 32u << 20;
    static constexpr std::uint64_t ENTRY_OVERHEAD = 64;
    static constexpr std::size_t MAX_LINE_BYTES = 64u << 10;
    static_assert(MAX_TABLE_BYTES < MAX_USER_FILE_SIZE);

    // Reads nothing yet; `compact_min_bytes` and `max_table_bytes` are for
    // tests of compaction and of the size limit.
    explicit JournaledTable(std::string path, std::uint64_t compact_min_bytes = COMPACT_MIN_BYTES,
                            std::uint64_t max_table_bytes = MAX_TABLE_BYTES);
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
    bool update(const std::string& key,
                const std::function<std::string(const std::string* current)>& next);

    // The same in steps, for an owner that keeps the disk's slow work off
    // its typing threads (see shared_engine.h):
    using Next = std::function<std::string(const std::string* current)>;
    class Lock;
    // The files' lock, held exclusively while it lives.
    class Hold {
    public:
        Hold(Hold&&) noexcept;
        ~Hold();

    private:
        friend class JournaledTable;
        explicit Hold(std::unique_ptr<Lock> lock);
        std::unique_ptr<Lock> lock_;
    };
    // Waits for the lock.
    Hold hold();
    enum class Attempt { Written, Busy, Failed };
    // update() that never waits: when someone else holds the lock it does
    // nothing and says Busy. It compacts only to make a missing or bad table
    // file (once); compaction_due() tells when a rewrite is due otherwise.
    Attempt try_update(const std::string& key, const Next& next);
    // update() with the lock held already; it never compacts.
    bool update_held(const Hold& hold, const std::string& key, const Next& next);
    // The journal has outgrown its share of the table: a rewrite is due.
    bool compaction_due() const;

    // A compaction in three steps, so that an owner that guards the table's
    // memory with a mutex of its own holds it only for the first and last.
    struct Rewrite {
        std::string text;  // the table as it is to be written
        bool base_bad = false;
        bool written = false;
        std::optional<FileIdentity> identity;  // of the file written
        bool journal_emptied = false;
        std::optional<FileProblem> problem;
    };
    // Memory: takes in the journal, prunes, and makes the text; nothing when
    // the journal could not be read whole (it must not be emptied then).
    std::optional<Rewrite> prepare_rewrite(const Hold& hold,
                                           const std::function<void(StringMap&)>& prune);
    // Files only: keeps a bad table file aside, writes the text (temporary
    // file, fsync, rename) and empties the journal.
    void write_rewrite(const Hold& hold, Rewrite& rewrite) const;
    // Memory: takes note of the files as written; false when they could not be.
    bool finish_rewrite(const Hold& hold, const Rewrite& rewrite);

    // Takes in what other processes recorded since we last looked, unless
    // one of them holds the lock just now: it never waits.
    void refresh();

    // Rewrites the table file with every entry and empties the journal.
    // `prune`, when given, may drop entries first (others' taken in): they
    // leave the files too.
    bool compact(const std::function<void(StringMap&)>& prune = nullptr);

    // Why the last write failed, or why a file was refused at loading (a
    // link, a FIFO); nothing after a successful write.
    const std::optional<FileProblem>& problem() const { return problem_; }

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
    // Reads the table file and the whole journal into a fresh map; entries
    // only we hold are kept. Call with the lock held.
    LoadedTable::Status reload();
    // Reads the table file's entries that the journal did not give, while
    // their cost with `fresh` stays within `limit` (a table we wrote always
    // fits the size limit; none when the journal filled the table, as the
    // file's entries are older than every journal line).
    LoadedTable::Status read_base(StringMap& fresh, std::uint64_t limit);
    // Takes in the journal lines after `journal_offset_` up to the journal's
    // end, or reloads when the table file was replaced. Call with the lock
    // held; false when the journal could not be read to its end.
    bool catch_up();
    bool compact_locked();
    // update() once the lock is held; sets `caught_up_`.
    bool write_locked(const Lock& lock, const std::string& key, const Next& next);
    std::optional<Rewrite> prepare_rewrite_locked(const std::function<void(StringMap&)>& prune);
    void write_rewrite_locked(Rewrite& rewrite) const;
    bool finish_rewrite_locked(const Rewrite& rewrite);
    // Over the limit: drops entries (the last recorded spared) until the
    // table is back at the loaded share of it.
    void fit_to_size_limit();
    std::uint64_t loaded_limit() const { return max_table_bytes_ / 16 * 15; }
    bool fail(const std::string& path, std::string reason);

    std::string path_;
    std::string journal_path_;
    std::string lock_path_;
    std::uint64_t compact_min_bytes_;
    std::uint64_t max_table_bytes_;
    StringMap table_;
    // The table file as we last read or wrote it, and how far into the
    // journal we have read.
    std::optional<FileIdentity> base_identity_;
    std::uint64_t base_size_ = 0;
    std::uint64_t journal_offset_ = 0;
    // Every journal line before `journal_offset_` was read; until then (a
    // read failed) the journal is not emptied.
    bool journal_read_ = true;
    bool base_bad_ = false;                // unreadable or malformed: to be kept aside
    std::optional<std::string> last_key_;  // recorded last: spared by the size limit
    std::optional<FileProblem> problem_;
    bool recorded_ = false;
    bool caught_up_ = true;  // the last write took in the journal whole
    bool keep_own_on_reload_ = true;
};

// The table at `path` with its journal, read once (tools, tests).
StringMap load_journaled_table(const std::string& path);

}  // namespace zorel
