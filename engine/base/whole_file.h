// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file whole with POSIX calls: no partial content is ever handed
// back, and a directory, FIFO or device in the file's place is an ordinary
// failure rather than an exception (and never blocks).
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace zorel {

// A file's modification time; zero while nothing has been loaded.
struct FileTime {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    auto operator<=>(const FileTime&) const = default;
};

// What tells one version of a file from another without reading it: a
// replaced file has a new inode, a rewritten one a new size or time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    FileTime modified;
    FileTime changed;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path`, or nothing when it can't be queried.
std::optional<FileIdentity> file_identity(const std::string& path);
FileIdentity file_identity(const struct stat& status);

// A file that could not be used, and why (the system's reason, in words).
struct FileProblem {
    std::string path;
    std::string reason;
};

// Whether a symbolic link in a file's place is followed. Kolmira's own user
// files (tables, journals, locks) never are: a link planted there must not
// make us read, write or truncate another file.
enum class Links { Follow, Refuse };

// Opens `path` with `flags` (O_CLOEXEC and O_NONBLOCK added, O_NOFOLLOW too
// when links are refused, `mode` for a file O_CREAT makes), and keeps it only
// when it is a regular file: a FIFO or device in its place is refused without
// blocking. Gives the descriptor, or -1 with errno set (ELOOP for a refused
// link, EINVAL for a file that is not regular) and `reason`, when given, the
// cause in words. `status`, when given, receives the file's status.
int open_regular_file(const std::string& path, int flags, Links links,
                      std::string* reason = nullptr, struct stat* status = nullptr,
                      unsigned mode = 0600);

// Why a file could not be opened, in words, from the errno open_regular_file
// left.
std::string open_failure_reason(int error);

struct WholeFile {
    enum class Status {
        Read,        // `text` holds the whole content
        Missing,     // no such file
        Unreadable,  // it exists but could not be opened or read
        TooLarge,    // larger than the limit asked for; not read
    };
    Status status = Status::Missing;
    std::string text;
    FileTime modified;                     // set whenever the file could be opened
    std::optional<FileIdentity> identity;  // likewise
    std::string reason;                    // why, when Unreadable
};

WholeFile read_whole_file(const std::string& path, std::uint64_t max_size,
                          Links links = Links::Follow);

}  // namespace zorel
