// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file whole with POSIX calls: no partial content is ever handed
// back, and a directory or device in the file's place is an ordinary
// failure rather than an exception.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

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

struct WholeFile {
    enum class Status {
        Read,        // `text` holds the whole content
        Missing,     // no such file
        Unreadable,  // it exists but could not be opened or read
        TooLarge,    // larger than the limit asked for; not read
    };
    Status status = Status::Missing;
    std::string text;
    FileTime modified;  // set whenever the file could be opened
    std::optional<FileIdentity> identity;  // likewise
};

WholeFile read_whole_file(const std::string& path, std::uint64_t max_size);

}  // namespace zorel
