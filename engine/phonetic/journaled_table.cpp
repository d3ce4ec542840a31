// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/phonetic/journaled_table.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorel {
namespace {

// An open file descriptor closed on scope exit.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// The bytes of `fd` from `offset` to its end, at most `limit` of them.
std::optional<std::string> read_from(int fd, std::uint64_t offset, std::uint64_t size,
                                     std::uint64_t limit) {
    std::string text;
    const std::uint64_t wanted = std::min(size - offset, limit);
    text.resize(static_cast<std::size_t>(wanted));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::pread(fd, text.data() + done, text.size() - done,
                                      static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;  // shrank meanwhile
        done += static_cast<std::size_t>(count);
    }
    text.resize(done);
    return text;
}

std::optional<std::pair<std::string, std::string>> parse_entry(std::string_view line) {
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (entry.is_discarded() || !entry.is_array() || entry.size() != 2 || !entry[0].is_string() ||
        !entry[1].is_string()) {
        return std::nullopt;
    }
    return std::pair{entry[0].get<std::string>(), entry[1].get<std::string>()};
}

}  // namespace

// flock on the lock file for one scope. Without a lock file (a missing or
// read-only directory) the operation goes on unlocked: it can't write then.
class JournaledTable::Lock {
public:
    // `create`: make the lock file when there is none.
    Lock(const std::string& path, int operation, bool create = true)
        : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600)) {
        if (!fd_) return;
        int result;
        while ((result = ::flock(fd_.get(), operation)) != 0 && errno == EINTR) {}
        held_ = result == 0;
    }
    bool held() const { return held_; }
    // Closing the descriptor releases the lock.

private:
    Fd fd_;
    bool held_ = false;
};

JournaledTable::JournaledTable(std::string path, std::uint64_t compact_min_bytes)
    : path_(std::move(path)),
      journal_path_(path_ + ".journal"),
      lock_path_(path_ + ".lock"),
      compact_min_bytes_(compact_min_bytes) {}

JournaledTable::~JournaledTable() {
    if (recorded_ && journal_offset_ > 0) compact();
}

LoadedTable::Status JournaledTable::load() {
    const Lock lock(lock_path_, LOCK_SH);
    return reload();
}

LoadedTable::Status JournaledTable::reload() {
    const WholeFile base = read_whole_file(path_, MAX_USER_FILE_SIZE);
    LoadedTable::Status status = LoadedTable::Status::Missing;
    std::optional<StringMap> parsed;
    switch (base.status) {
        case WholeFile::Status::Missing: break;
        case WholeFile::Status::Unreadable: status = LoadedTable::Status::Unreadable; break;
        case WholeFile::Status::TooLarge: status = LoadedTable::Status::Corrupt; break;
        case WholeFile::Status::Read:
            parsed = parse_table(base.text);
            status = parsed ? LoadedTable::Status::Loaded : LoadedTable::Status::Corrupt;
            break;
    }
    base_bad_ = status == LoadedTable::Status::Unreadable || status == LoadedTable::Status::Corrupt;
    base_identity_ = base.identity;
    base_size_ = base.text.size();

    StringMap fresh = parsed ? std::move(*parsed) : StringMap{};
    std::swap(fresh, table_);
    journal_offset_ = 0;
    const Fd journal(::open(journal_path_.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status_of_journal;
    if (journal && ::fstat(journal.get(), &status_of_journal) == 0 &&
        S_ISREG(status_of_journal.st_mode)) {
        if (auto text = read_from(journal.get(), 0,
                                  static_cast<std::uint64_t>(status_of_journal.st_size),
                                  MAX_USER_FILE_SIZE)) {
            journal_offset_ = apply_journal(*text);
        }
    }
    // What only this instance held (derived entries, or entries the files
    // could not take) stays.
    if (keep_own_on_reload_)
        for (auto& entry : fresh) table_.insert(std::move(entry));
    return status;
}

std::size_t JournaledTable::apply_journal(std::string_view text) {
    std::size_t used = 0;
    for (std::size_t end; (end = text.find('\n', used)) != std::string_view::npos; used = end + 1) {
        if (auto entry = parse_entry(text.substr(used, end - used))) {
            table_.insert_or_assign(std::move(entry->first), std::move(entry->second));
        }
    }
    return used;  // a last line without its newline is a write cut short, or still going on
}

bool JournaledTable::catch_up() {
    if (file_identity(path_) != base_identity_) {
        reload();  // compacted (or replaced) by someone else
        return true;
    }
    const Fd journal(::open(journal_path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!journal) return true;
    struct stat status;
    if (::fstat(journal.get(), &status) != 0) return false;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size < journal_offset_) {
        reload();  // emptied under us
        return true;
    }
    if (size == journal_offset_) return true;
    auto text = read_from(journal.get(), journal_offset_, size, MAX_USER_FILE_SIZE);
    if (!text) return false;
    journal_offset_ += apply_journal(*text);
    return true;
}

void JournaledTable::refresh() {
    // Nothing new when the table file is the one we read and the journal
    // ends where we stopped reading: two stats, no lock.
    struct stat journal;
    const bool journal_unchanged =
        ::stat(journal_path_.c_str(), &journal) == 0
            ? static_cast<std::uint64_t>(journal.st_size) == journal_offset_
            : journal_offset_ == 0;
    if (journal_unchanged && file_identity(path_) == base_identity_) return;
    // A writer makes the lock file first: without one there is nothing to read.
    const Lock lock(lock_path_, LOCK_SH | LOCK_NB, /*create=*/false);
    if (lock.held()) catch_up();
}

bool JournaledTable::record(const std::string& key, const std::string& value) {
    return update(key, [&](const std::string*) { return value; });
}

bool JournaledTable::update(const std::string& key,
                            const std::function<std::string(const std::string* current)>& next) {
    const Lock lock(lock_path_, LOCK_EX);
    catch_up();
    auto found = table_.find(key);
    const std::string value = next(found == table_.end() ? nullptr : &found->second);
    table_.insert_or_assign(key, value);
    recorded_ = true;

    const Fd journal(::open(journal_path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (!journal) return false;
    struct stat status;
    if (::fstat(journal.get(), &status) != 0) return false;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    std::string line;
    // A line cut short by a crash is closed first, so that it spoils only
    // itself.
    char last = '\n';
    if (size > 0 && ::pread(journal.get(), &last, 1, static_cast<off_t>(size - 1)) != 1) return false;
    if (last != '\n') line.push_back('\n');
    line.push_back('[');
    append_json_string(line, key);
    line.push_back(',');
    append_json_string(line, value);
    line += "]\n";
    if (!write_all(journal.get(), line)) return false;
    // Everything up to our line was taken in by catch_up(), but for a cut
    // line, which nobody can read anyway.
    journal_offset_ = size + line.size();

    if (!base_identity_ || base_bad_ ||
        journal_offset_ > std::max(compact_min_bytes_, base_size_ / 2)) {
        compact_locked();
    }
    return true;
}

bool JournaledTable::compact(const std::function<void(StringMap&)>& prune) {
    const Lock lock(lock_path_, LOCK_EX);
    const bool caught_up = catch_up();
    if (prune) prune(table_);  // memory stays bounded even when the files can't follow
    return caught_up && compact_locked();
}

bool JournaledTable::compact_locked() {
    // Never write over something we could not read.
    if (base_bad_ && file_identity(path_) && !move_aside(path_)) return false;
    if (!save_string_table(path_, table_)) return false;
    base_bad_ = false;
    base_identity_ = file_identity(path_);
    base_size_ = base_identity_ ? static_cast<std::uint64_t>(base_identity_->size) : 0;
    // Replaying the journal over the new table would change nothing (but
    // bring back pruned entries), so a crash before this truncation loses
    // nothing either.
    if (::truncate(journal_path_.c_str(), 0) == 0 || errno == ENOENT) journal_offset_ = 0;
    return true;
}

StringMap load_journaled_table(const std::string& path) {
    JournaledTable table(path);
    table.load();
    return std::move(table.table());
}

}  // namespace zorel
