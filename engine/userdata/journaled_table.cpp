// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/userdata/journaled_table.h"

#include "engine/base/utf8.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zorel {
namespace {

// The journal is read in pieces of this size, so that memory does not grow
// with it.
constexpr std::size_t READ_CHUNK = 1u << 20;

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
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// `size` bytes of `fd` from `offset` (fewer when the file shrank meanwhile).
std::optional<std::string> read_at(int fd, std::uint64_t offset, std::size_t size) {
    std::string text(size, '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count =
            ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    text.resize(done);
    return text;
}

// Calls `line` with each complete line (its newline left out) of `fd`'s
// bytes [from, to), in order, piece by piece; lines longer than
// MAX_LINE_BYTES are skipped. Gives the offset just after the last complete
// line (the bytes after it are a write cut short, or still going on), or
// nothing when a read failed.
template <typename Line>
std::optional<std::uint64_t> read_lines_forward(int fd, std::uint64_t from, std::uint64_t to,
                                                Line&& line) {
    std::uint64_t used = from;
    std::string carry;  // the start of a line that goes on in the next piece
    bool carry_too_long = false;
    for (std::uint64_t at = from; at < to;) {
        auto piece =
            read_at(fd, at, static_cast<std::size_t>(std::min<std::uint64_t>(READ_CHUNK, to - at)));
        if (!piece) return std::nullopt;
        if (piece->empty()) break;  // shrank meanwhile
        std::size_t start = 0;
        for (std::size_t end; (end = piece->find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string_view part(piece->data() + start, end - start);
            if (carry.empty() && !carry_too_long) {
                if (part.size() <= JournaledTable::MAX_LINE_BYTES) line(part);
            } else if (!carry_too_long &&
                       carry.size() + part.size() <= JournaledTable::MAX_LINE_BYTES) {
                carry += part;
                line(std::string_view(carry));
            }
            carry.clear();
            carry_too_long = false;
            used = at + end + 1;
        }
        if (!carry_too_long) {
            if (carry.size() + (piece->size() - start) > JournaledTable::MAX_LINE_BYTES) {
                carry.clear();
                carry_too_long = true;
            } else {
                carry.append(*piece, start);
            }
        }
        at += piece->size();
    }
    return used;
}

// Calls `line` with each complete line of `fd`'s bytes [0, size), from the
// last to the first, piece by piece, until it returns false; lines longer
// than MAX_LINE_BYTES are skipped, and so are the bytes after the last
// newline. Gives the offset just after the last complete line, or nothing
// when a read failed.
template <typename Line>
std::optional<std::uint64_t> read_lines_backward(int fd, std::uint64_t size, Line&& line) {
    std::optional<std::uint64_t> complete_end;  // set once the last newline is found
    std::string rest;                           // the end of a line that began in an earlier piece
    bool rest_too_long = false;
    bool going = true;
    std::uint64_t at = size;
    while (at > 0 && going) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(READ_CHUNK, at));
        at -= length;
        auto piece = read_at(fd, at, length);
        if (!piece) return std::nullopt;
        if (piece->size() != length)
            return std::nullopt;               // shrank under a shared lock: not ours to judge
        std::size_t line_end = piece->size();  // the current line goes on from here into `rest`
        for (std::size_t newline = piece->rfind('\n'); newline != std::string::npos && going;
             newline = newline == 0 ? std::string::npos : piece->rfind('\n', newline - 1)) {
            const std::string_view part(piece->data() + newline + 1, line_end - newline - 1);
            if (!complete_end) {
                complete_end = at + newline + 1;  // what follows is no complete line
            } else if (rest.empty() && !rest_too_long) {
                if (part.size() <= JournaledTable::MAX_LINE_BYTES) going = line(part);
            } else if (!rest_too_long &&
                       part.size() + rest.size() <= JournaledTable::MAX_LINE_BYTES) {
                rest.insert(0, part);
                going = line(std::string_view(rest));
            }
            rest.clear();
            rest_too_long = false;
            line_end = newline;
        }
        if (!going) break;
        if (!rest_too_long) {
            if (rest.size() + line_end > JournaledTable::MAX_LINE_BYTES) {
                rest.clear();
                rest_too_long = true;
            } else {
                rest.insert(0, *piece, 0, line_end);
            }
        }
    }
    // The file's first line.
    if (going && at == 0 && complete_end && !rest_too_long && *complete_end > 0)
        line(std::string_view(rest));
    return complete_end.value_or(0);
}

// A journal line ["key","value"] as views into the line when neither string
// needs unescaping (nearly always: the fast way), else nothing. The text is
// not checked to be UTF-8 here: see plain_entry.
std::optional<std::pair<std::string_view, std::string_view>> plain_parts(std::string_view line) {
    if (line.size() < 7 || !line.starts_with("[\"") || !line.ends_with("\"]")) return std::nullopt;
    const std::string_view inner = line.substr(2, line.size() - 4);
    const std::size_t middle = inner.find("\",\"");
    if (middle == std::string_view::npos) return std::nullopt;
    for (const char c : inner) {
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    }
    const std::string_view key = inner.substr(0, middle);
    const std::string_view value = inner.substr(middle + 3);
    if (key.find('"') != std::string_view::npos || value.find('"') != std::string_view::npos)
        return std::nullopt;
    return std::pair{key, value};
}

std::optional<std::pair<std::string_view, std::string_view>> plain_entry(std::string_view line) {
    auto parts = plain_parts(line);
    if (!parts || !utf8::is_valid(parts->first) || !utf8::is_valid(parts->second))
        return std::nullopt;
    return parts;
}

// A journal line's entry, or nothing for a malformed line.
std::optional<std::pair<std::string, std::string>> parse_entry(std::string_view line) {
    if (auto plain = plain_entry(line))
        return std::pair{std::string(plain->first), std::string(plain->second)};
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (entry.is_discarded() || !entry.is_array() || entry.size() != 2 || !entry[0].is_string() ||
        !entry[1].is_string()) {
        return std::nullopt;
    }
    return std::pair{entry[0].get<std::string>(), entry[1].get<std::string>()};
}

std::uint64_t entry_cost(std::string_view key, std::string_view value) {
    return json_string_size(key) + json_string_size(value) + 2 + JournaledTable::ENTRY_OVERHEAD;
}

}  // namespace

// flock on the lock file for one scope. Without a lock file (a missing or
// read-only directory) the operation goes on unlocked: it can't write then.
// A lock file that is a link or not a regular file is refused, and with it
// every write.
class JournaledTable::Lock {
public:
    // `create`: make the lock file when there is none. With LOCK_NB in
    // `operation`, busy() tells that someone else holds the lock.
    Lock(const std::string& path, int operation, bool create = true)
        : fd_(open_regular_file(path, O_RDWR | (create ? O_CREAT : 0), Links::Refuse, &reason_)) {
        refused_ = !fd_ && (errno == ELOOP || errno == EINVAL || errno == EISDIR);
        if (!fd_) return;
        int result;
        while ((result = ::flock(fd_.get(), operation)) != 0 && errno == EINTR) {}
        busy_ = result != 0 && errno == EWOULDBLOCK;
    }
    // Closing the descriptor releases the lock.
    bool held() const { return static_cast<bool>(fd_) && !busy_; }
    bool busy() const { return busy_; }
    bool refused() const { return refused_; }
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
    Fd fd_;
    bool refused_ = false;
    bool busy_ = false;
};

JournaledTable::Hold::Hold(std::unique_ptr<Lock> lock) : lock_(std::move(lock)) {}
JournaledTable::Hold::Hold(Hold&&) noexcept = default;
JournaledTable::Hold::~Hold() = default;

JournaledTable::Hold JournaledTable::hold() {
    return Hold(std::make_unique<Lock>(lock_path_, LOCK_EX));
}

JournaledTable::JournaledTable(std::string path, std::uint64_t compact_min_bytes,
                               std::uint64_t max_table_bytes)
    : path_(std::move(path)),
      journal_path_(path_ + ".journal"),
      lock_path_(path_ + ".lock"),
      compact_min_bytes_(compact_min_bytes),
      max_table_bytes_(max_table_bytes) {}

JournaledTable::~JournaledTable() {
    if (recorded_ && journal_offset_ > 0) compact();
}

bool JournaledTable::fail(const std::string& path, std::string reason) {
    problem_ = FileProblem{path, std::move(reason)};
    return false;
}

LoadedTable::Status JournaledTable::load() {
    const Lock lock(lock_path_, LOCK_SH);
    // No compaction can be under way while we hold the lock: a temporary
    // file is what one cut short left.
    if (lock.held())
        remove_stale_temporaries(path_);
    else if (lock.refused())
        fail(lock_path_, lock.reason());
    return reload();
}

LoadedTable::Status JournaledTable::reload() {
    StringMap fresh;
    std::uint64_t cost = 0;
    bool journal_filled = false;  // then everything older, the table file too, is left out
    journal_offset_ = 0;
    journal_read_ = true;
    std::string reason;
    const Fd journal(open_regular_file(journal_path_, O_RDONLY, Links::Refuse, &reason));
    const int open_error = errno;
    // Newest first: a key's first line seen is its value; once the table is
    // full, older lines can only be dropped.
    const auto take = [&](std::string_view line) {
        // Most lines of a long journal repeat a key already taken: those are
        // known by the key alone, before the text is checked.
        auto plain = plain_parts(line);
        if (plain && fresh.find(plain->first) != fresh.end()) return true;
        if (plain && (!utf8::is_valid(plain->first) || !utf8::is_valid(plain->second)))
            plain.reset();
        std::optional<std::pair<std::string, std::string>> parsed;
        if (!plain) {
            parsed = parse_entry(line);
            if (!parsed) return true;
            plain = std::pair<std::string_view, std::string_view>{parsed->first, parsed->second};
        }
        if (fresh.find(plain->first) != fresh.end()) return true;
        const std::uint64_t added = entry_cost(plain->first, plain->second);
        // The first entry that does not fit ends the reading: a shorter, older
        // one after it must not take the place of a newer one.
        if (cost + added > loaded_limit()) {
            journal_filled = true;
            return false;
        }
        cost += added;
        fresh.emplace(plain->first, plain->second);
        return true;
    };
    struct stat status_of_journal;
    if (journal && ::fstat(journal.get(), &status_of_journal) == 0) {
        const auto read = read_lines_backward(
            journal.get(), static_cast<std::uint64_t>(status_of_journal.st_size), take);
        if (read)
            journal_offset_ = *read;
        else
            journal_read_ = false;
    } else if (journal || open_error != ENOENT) {
        // A link or FIFO in its place is refused (and never emptied); a
        // journal we could not read is not emptied either.
        const bool refused = open_error == ELOOP || open_error == EINVAL || open_error == EISDIR;
        journal_read_ = refused;
        fail(journal_path_, journal ? std::strerror(errno) : reason);
    }

    const LoadedTable::Status status = read_base(fresh, journal_filled ? 0 : max_table_bytes_);
    base_bad_ = status == LoadedTable::Status::Unreadable || status == LoadedTable::Status::Corrupt;

    std::swap(fresh, table_);
    // What only this instance held (derived entries, or entries the files
    // could not take) stays.
    if (keep_own_on_reload_)
        for (auto& entry : fresh) table_.insert(std::move(entry));
    return status;
}

LoadedTable::Status JournaledTable::read_base(StringMap& fresh, std::uint64_t limit) {
    base_identity_.reset();
    base_size_ = 0;
    struct stat status;
    std::string reason;
    Fd base(open_regular_file(path_, O_RDONLY, Links::Refuse, &reason, &status));
    if (!base) {
        if (errno == ENOENT || errno == ENOTDIR) return LoadedTable::Status::Missing;
        // A link or FIFO in its place is kept aside before the next write,
        // like a file we could not read; it is known by the link's identity.
        struct stat link;
        if (::lstat(path_.c_str(), &link) == 0) base_identity_ = file_identity(link);
        fail(path_, reason);
        return LoadedTable::Status::Unreadable;
    }
    base_identity_ = file_identity(status);
    base_size_ = static_cast<std::uint64_t>(status.st_size);
    if (base_size_ > MAX_USER_FILE_SIZE) return LoadedTable::Status::Corrupt;

    std::FILE* file = ::fdopen(base.get(), "r");
    if (!file) return LoadedTable::Status::Unreadable;
    base.release();
    // The file's entries count only when the whole file reads well.
    StringMap from_base;
    std::uint64_t cost = 0;
    for (const auto& [key, value] : fresh) cost += entry_cost(key, value);
    const bool whole = read_table_entries(file, [&](std::string&& key, std::string&& value) {
        if (fresh.find(key) != fresh.end()) return;
        const std::uint64_t added = entry_cost(key, value);
        if (cost + added > limit) return;
        if (from_base.insert_or_assign(std::move(key), std::move(value)).second) cost += added;
    });
    const bool read_error = std::ferror(file) != 0;
    std::fclose(file);
    if (read_error) return LoadedTable::Status::Unreadable;
    if (!whole) return LoadedTable::Status::Corrupt;
    fresh.merge(from_base);
    return LoadedTable::Status::Loaded;
}

bool JournaledTable::catch_up() {
    // By the identity of what is at the path, a link (refused) too.
    std::optional<FileIdentity> current;
    struct stat status_of_base;
    if (::lstat(path_.c_str(), &status_of_base) == 0) current = file_identity(status_of_base);
    if (current != base_identity_ || !journal_read_) {
        reload();  // compacted (or replaced) by someone else, or not read whole before
        return journal_read_;
    }
    std::string reason;
    const Fd journal(open_regular_file(journal_path_, O_RDONLY, Links::Refuse, &reason));
    if (!journal) {
        if (errno == ENOENT) return true;
        fail(journal_path_, reason);
        return false;
    }
    struct stat status;
    if (::fstat(journal.get(), &status) != 0) return false;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size < journal_offset_) {
        reload();  // emptied under us
        return journal_read_;
    }
    if (size == journal_offset_) return true;
    // To its end, however far that is: a compaction empties the journal
    // after this, so any line left unread would be lost.
    const auto read =
        read_lines_forward(journal.get(), journal_offset_, size, [&](std::string_view line) {
            if (auto entry = parse_entry(line))
                table_.insert_or_assign(std::move(entry->first), std::move(entry->second));
        });
    if (!read) return false;
    journal_offset_ = *read;
    return true;
}

void JournaledTable::refresh() {
    // Nothing new when the table file is the one we read and the journal
    // ends where we stopped reading: two stats, no lock.
    std::optional<FileIdentity> base;
    struct stat status;
    if (::lstat(path_.c_str(), &status) == 0) base = file_identity(status);
    const bool journal_unchanged =
        ::lstat(journal_path_.c_str(), &status) == 0
            ? static_cast<std::uint64_t>(status.st_size) == journal_offset_
            : journal_offset_ == 0;
    if (journal_unchanged && base == base_identity_) return;
    // A writer makes the lock file first: without one there is nothing to read.
    const Lock lock(lock_path_, LOCK_SH | LOCK_NB, /*create=*/false);
    if (lock.held()) catch_up();
}

bool JournaledTable::record(const std::string& key, const std::string& value) {
    return update(key, [&](const std::string*) { return value; });
}

bool JournaledTable::update(const std::string& key, const Next& next) {
    const Lock lock(lock_path_, LOCK_EX);
    if (!write_locked(lock, key, next)) return false;
    if (caught_up_ && (!base_identity_ || base_bad_ || compaction_due())) compact_locked();
    return true;
}

JournaledTable::Attempt JournaledTable::try_update(const std::string& key, const Next& next) {
    const Lock lock(lock_path_, LOCK_EX | LOCK_NB);
    if (lock.busy()) return Attempt::Busy;
    if (!write_locked(lock, key, next)) return Attempt::Failed;
    // The table file is made (or a bad one replaced) at once: it happens
    // once, and a reader should find a table file after the first entry.
    if (caught_up_ && (!base_identity_ || base_bad_)) compact_locked();
    return Attempt::Written;
}

bool JournaledTable::update_held(const Hold& hold, const std::string& key, const Next& next) {
    return write_locked(*hold.lock_, key, next);
}

bool JournaledTable::compaction_due() const {
    return caught_up_ && journal_offset_ > std::max(compact_min_bytes_, base_size_ / 2);
}

bool JournaledTable::write_locked(const Lock& lock, const std::string& key, const Next& next) {
    caught_up_ = !lock.refused() && catch_up();
    const bool caught_up = caught_up_;
    auto found = table_.find(key);
    const std::string value = next(found == table_.end() ? nullptr : &found->second);
    table_.insert_or_assign(key, value);
    last_key_ = key;
    recorded_ = true;
    if (lock.refused()) return fail(lock_path_, lock.reason());

    std::string reason;
    const Fd journal(
        open_regular_file(journal_path_, O_RDWR | O_APPEND | O_CREAT, Links::Refuse, &reason));
    if (!journal) return fail(journal_path_, reason);
    struct stat status;
    if (::fstat(journal.get(), &status) != 0) return fail(journal_path_, std::strerror(errno));
    const auto size = static_cast<std::uint64_t>(status.st_size);
    std::string line;
    // A line cut short by a crash is closed first, so that it spoils only
    // itself.
    char last = '\n';
    if (size > 0 && ::pread(journal.get(), &last, 1, static_cast<off_t>(size - 1)) != 1)
        return fail(journal_path_, std::strerror(errno));
    if (last != '\n') line.push_back('\n');
    line.push_back('[');
    append_json_string(line, key);
    line.push_back(',');
    append_json_string(line, value);
    line += "]\n";
    if (!write_all(journal.get(), line)) {
        const int error = errno;
        // A record half written (a full disk) must not stay: the journal
        // goes back to how it was.
        while (::ftruncate(journal.get(), static_cast<off_t>(size)) != 0 && errno == EINTR) {}
        return fail(journal_path_, std::strerror(error));
    }
    problem_.reset();
    // Everything up to our line was taken in by catch_up(), but for a cut
    // line, which nobody can read anyway.
    if (caught_up) journal_offset_ = size + line.size();

    return true;
}

bool JournaledTable::compact(const std::function<void(StringMap&)>& prune) {
    const Lock lock(lock_path_, LOCK_EX);
    if (lock.refused()) return fail(lock_path_, lock.reason());
    const bool caught_up = catch_up();
    if (prune) prune(table_);  // memory stays bounded even when the files can't follow
    return caught_up && compact_locked();
}

void JournaledTable::fit_to_size_limit() {
    std::uint64_t cost = 0;
    for (const auto& [key, value] : table_) cost += entry_cost(key, value);
    if (cost <= max_table_bytes_) return;
    for (auto at = table_.begin(); at != table_.end() && cost > loaded_limit();) {
        if (at->first == last_key_) {
            ++at;
            continue;
        }
        cost -= entry_cost(at->first, at->second);
        at = table_.erase(at);
    }
}

bool JournaledTable::compact_locked() {
    std::optional<Rewrite> rewrite = prepare_rewrite_locked(nullptr);
    if (!rewrite) return false;
    write_rewrite_locked(*rewrite);
    return finish_rewrite_locked(*rewrite);
}

std::optional<JournaledTable::Rewrite> JournaledTable::prepare_rewrite(
    const Hold& hold, const std::function<void(StringMap&)>& prune) {
    if (hold.lock_->refused()) {
        fail(lock_path_, hold.lock_->reason());
        return std::nullopt;
    }
    const bool caught_up = catch_up();
    if (prune) prune(table_);  // memory stays bounded even when the files can't follow
    if (!caught_up) return std::nullopt;
    return prepare_rewrite_locked(nullptr);
}

void JournaledTable::write_rewrite(const Hold&, Rewrite& rewrite) const {
    write_rewrite_locked(rewrite);
}

bool JournaledTable::finish_rewrite(const Hold&, const Rewrite& rewrite) {
    return finish_rewrite_locked(rewrite);
}

std::optional<JournaledTable::Rewrite> JournaledTable::prepare_rewrite_locked(
    const std::function<void(StringMap&)>& prune) {
    if (prune) prune(table_);
    // Never empty a journal whose lines were not all taken in.
    if (!journal_read_) return std::nullopt;
    // Never write a table the next reader would refuse, or load only in part.
    fit_to_size_limit();
    Rewrite rewrite;
    rewrite.text = table_text(table_);
    rewrite.base_bad = base_bad_;
    return rewrite;
}

void JournaledTable::write_rewrite_locked(Rewrite& rewrite) const {
    const auto failed = [&](const std::string& path, std::string reason) {
        rewrite.problem = FileProblem{path, std::move(reason)};
    };
    // Never write over something we could not read.
    struct stat status;
    if (rewrite.base_bad && ::lstat(path_.c_str(), &status) == 0 && !move_aside(path_))
        return failed(path_, std::strerror(errno));
    if (!save_table_text(path_, rewrite.text)) return failed(path_, std::strerror(errno));
    rewrite.written = true;
    if (::lstat(path_.c_str(), &status) == 0) rewrite.identity = file_identity(status);
    // Replaying the journal over the new table would change nothing (but
    // bring back pruned entries), so a crash before this truncation loses
    // nothing either. Truncated through a descriptor that is surely the
    // journal, never through a link.
    std::string reason;
    const Fd journal(open_regular_file(journal_path_, O_WRONLY, Links::Refuse, &reason));
    if (!journal) {
        if (errno != ENOENT) return failed(journal_path_, reason);
        rewrite.journal_emptied = true;
    } else if (::ftruncate(journal.get(), 0) == 0) {
        rewrite.journal_emptied = true;
    }
}

bool JournaledTable::finish_rewrite_locked(const Rewrite& rewrite) {
    if (rewrite.written) {
        base_bad_ = false;
        base_identity_ = rewrite.identity;
        base_size_ = rewrite.identity ? static_cast<std::uint64_t>(rewrite.identity->size) : 0;
        if (rewrite.journal_emptied) journal_offset_ = 0;
    }
    if (rewrite.problem) {
        problem_ = rewrite.problem;
        return false;
    }
    return true;
}

StringMap load_journaled_table(const std::string& path) {
    JournaledTable table(path);
    table.load();
    return std::move(table.table());
}

}  // namespace zorel
