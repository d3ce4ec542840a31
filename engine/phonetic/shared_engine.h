// SPDX-License-Identifier: GPL-3.0-or-later
// What every context of the process shares for one user directory: the
// user's tables (the remembered choices and, with casual typing, the words
// this user commits), read once, kept current as any context records into
// them, and brought up to date with other processes when a word starts.
// A context keeps only its typing state and a reference to this.
//
// The built-in tables are process-wide already (the data store's tables,
// the parser's patterns, the word list): they are built once on first use,
// whichever context or thread asks first.
//
// Threads: contexts on different threads share one engine; its tables are
// used under `lock()`. File locks (see journaled_table.h) order the
// processes that share a directory.
//
// Disk work: a commit appends one journal line and returns. Rewriting a
// table (and flushing it) runs on the background writer
// (background_writer.h), and so does an append that met another process's
// lock: the entry is offered at once and reaches the journal when the lock
// is free, a few milliseconds later. The writer finishes its work when the
// process exits.
#pragma once

#include "engine/base/string_map.h"
#include "engine/method/config.h"
#include "engine/userdata/journaled_table.h"
#include "engine/userdata/learned_words.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace zorel {

class SharedEngine : public std::enable_shared_from_this<SharedEngine> {
public:
    // The engine of `config`'s user directory, made on first use and shared
    // while any context holds it.
    static std::shared_ptr<SharedEngine> for_config(const Config& config);
    // An engine of its own that reads and writes no file (tests, tools).
    static std::shared_ptr<SharedEngine> in_memory();
    // Builds the built-in tables and the engine of `config`'s user directory
    // (its learned words too when casual typing is on) and keeps the engine
    // until the process ends, so that no context pays for them.
    static void preload(const Config& config);

    // Reads the remembered choices; `user_dir` empty: no files at all.
    explicit SharedEngine(const Config& config, bool with_files = true);
    ~SharedEngine();
    SharedEngine(const SharedEngine&) = delete;
    SharedEngine& operator=(const SharedEngine&) = delete;

    const std::string& user_dir() const { return user_dir_; }
    bool has_files() const { return with_files_; }

    // Hold this while using the tables below.
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }
    // Roman word to the Bengali word chosen for it. Derived entries may be
    // added in memory.
    StringMap& selections() { return selections_.table(); }
    // The words this user commits, read on first use.
    const LearnedWords& learned();

    // At the start of a word: takes in what other processes recorded since.
    // Cheap when nothing changed; never waits for another process.
    void refresh();

    // Why the remembered choices' files were refused at loading (a link, a
    // FIFO in their place): "<the system's reason>: <path>"; empty when they
    // were not.
    std::string file_problem();

    // Records a choice; false, with `error` set to the system's reason and
    // the path, when it could not reach the files (it is kept in
    // memory all the same).
    bool record_selection(const std::string& key, const std::string& value, std::string& error);
    // Counts one more commit of `word`; false, with `error` set, when the
    // count could not reach the files (it is kept in memory).
    bool record_learned(std::string_view word, std::string& error);
    // Why the counted words' files were refused at loading; with lock() held.
    std::string learned_problem();

private:
    using Prune = std::function<void(StringMap&)>;
    // Appends an entry on the background writer once the lock is free.
    void write_later(JournaledTable& table, const std::string& key, JournaledTable::Next next);
    // Rewrites `table` on the background writer (once, however often asked
    // before it runs).
    void rewrite_later(JournaledTable& table, Prune prune, bool& posted);
    JournaledTable& learned_table();

    std::string user_dir_;
    std::string learned_path_;
    bool with_files_;
    std::mutex mutex_;
    JournaledTable selections_;
    LearnedWords learned_;
    bool learned_loaded_ = false;
    bool selections_rewrite_posted_ = false;
    bool learned_rewrite_posted_ = false;
};

}  // namespace zorel
