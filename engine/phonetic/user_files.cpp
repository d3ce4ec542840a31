/*
 * Loads and saves string tables kept as flat JSON objects in the user's directory. A load ends in
 * a status that tells an absent file from an unreadable or a corrupt one, and hands over entries
 * only when the whole file is valid. A save writes a temporary file and renames it over the old
 * one, so readers see either the old table or the new. A damaged file can be renamed out of the
 * way first, which keeps its content.
 */
#include "engine/phonetic/user_files.h"

#include "engine/utf8_validate.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace zorel {
namespace {

// Closes a POSIX descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Gives up ownership, so the destructor closes nothing and the caller can see the result of
    // close itself.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

FileTime to_file_time(const struct stat& status) {
    return {static_cast<std::int64_t>(status.st_mtim.tv_sec),
            static_cast<std::uint32_t>(status.st_mtim.tv_nsec)};
}

// True means end of file or more than the limit, so the caller must check the size again. False
// can leave partial text behind.
bool read_all(int fd, std::string& text) {
    char chunk[1 << 16];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count == 0) return true;
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.append(chunk, static_cast<std::size_t>(count));
        if (text.size() > MAX_USER_FILE_SIZE) return true;  // grew while we read
    }
}

// One value that is not a string rejects the whole table. "{}" gives an empty table, but empty
// text is no JSON and gives no value.
std::optional<StringMap> parse_table(const std::string& text) {
    if (!is_valid_utf8(text)) return std::nullopt;
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    StringMap table;
    table.reserve(document.size());
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) return std::nullopt;
        table.insert_or_assign(key, value.get<std::string>());
    }
    return table;
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(fd, text.data(), text.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take only part: if 4 of 10 bytes go, the next round sends the other 6.
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool exists(const std::string& path) {
    struct stat status;
    // lstat does not follow links, so a dangling link counts as a taken name.
    return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace

LoadedTable load_string_table(const std::string& path) {
    LoadedTable result;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        result.status = errno == ENOENT ? LoadedTable::Status::Missing
                                        : LoadedTable::Status::Unreadable;
        return result;
    }
    struct stat status;
    if (::fstat(fd.get(), &status) != 0) {
        result.status = LoadedTable::Status::Unreadable;
        return result;
    }
    // Set before the checks below, so a corrupt file also reports its time.
    result.modified = to_file_time(status);
    // Checked before the reserve, which would otherwise ask for memory of any size.
    if (static_cast<std::uint64_t>(status.st_size) > MAX_USER_FILE_SIZE) {
        result.status = LoadedTable::Status::Corrupt;
        return result;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(status.st_size));
    if (!read_all(fd.get(), text)) {
        result.status = LoadedTable::Status::Unreadable;
        return result;
    }
    std::optional<StringMap> table;
    if (text.size() <= MAX_USER_FILE_SIZE) table = parse_table(text);
    if (!table) {
        result.status = LoadedTable::Status::Corrupt;
        return result;
    }
    result.status = LoadedTable::Status::Loaded;
    result.table = std::move(*table);
    return result;
}

std::optional<FileTime> modification_time(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return to_file_time(status);
}

std::optional<std::string> move_aside(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Names taken within the same second lead to "-1", "-2" and so on, up to "-999".
        const std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (exists(target)) continue;
        if (std::rename(path.c_str(), target.c_str()) == 0) return target;
        return std::nullopt;
    }
    return std::nullopt;
}

bool save_string_table(const std::string& path, const StringMap& table) {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : table) document[key] = value;
    // Invalid UTF-8 becomes the replacement character; the default handler would throw.
    const std::string text =
        document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    // Placed beside the target, since rename cannot cross file systems.
    std::string temporary = path + ".tmp-XXXXXX";
    FileDescriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0) return false;
    // mkstemp makes the file readable by its owner only, which suits a
    // record of what the user types.
    const bool written = write_all(fd.get(), text);
    const bool closed = ::close(fd.release()) == 0;
    // The rename happens only after a full write and a successful close. On failure the old table
    // stays and the temporary file goes.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace zorel
