// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/whole_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorel {
namespace {

// Reads a file into memory under a size limit and records which version of it was read.
// read_whole_file() opens the file, takes its time and identity from the open descriptor, then
// reads in chunks until the end; file_identity() queries a path without opening it. Both build the
// identity through the same helpers, so their results can be compared with ==.
FileTime to_time(const struct timespec& time) {
    return {static_cast<std::int64_t>(time.tv_sec), static_cast<std::uint32_t>(time.tv_nsec)};
}

FileIdentity to_identity(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_size), to_time(status.st_mtim),
            to_time(status.st_ctim)};
}

}  // namespace

std::optional<FileIdentity> file_identity(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return to_identity(status);
}

WholeFile read_whole_file(const std::string& path, std::uint64_t max_size) {
    WholeFile result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means a parent in the path is not a directory, so the file cannot exist either.
        result.status = errno == ENOENT || errno == ENOTDIR ? WholeFile::Status::Missing
                                                            : WholeFile::Status::Unreadable;
        return result;
    }
    struct stat status;
    // Asking the descriptor rather than the path ties the details to the file opened, even if the
    // name is replaced meanwhile.
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        result.status = WholeFile::Status::Unreadable;
        return result;
    }
    result.modified = to_time(status.st_mtim);
    result.identity = to_identity(status);
    // open() succeeds on a directory when only reading is asked for, so the type needs its own
    // check.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        result.status = WholeFile::Status::Unreadable;
        return result;
    }
    if (static_cast<std::uint64_t>(status.st_size) > max_size) {
        ::close(fd);
        result.status = WholeFile::Status::TooLarge;
        return result;
    }
    result.text.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[1 << 16];
    result.status = WholeFile::Status::Read;
    // The end is found by read() returning 0, not by the size queried earlier, which may be
    // outdated by now.
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            result.status = WholeFile::Status::Unreadable;
            break;
        }
        result.text.append(chunk, static_cast<std::size_t>(count));
        // Exactly max_size bytes still pass; the text exceeds the limit by at most one chunk
        // before the loop stops.
        if (result.text.size() > max_size) {  // it grew while we read
            result.status = WholeFile::Status::TooLarge;
            break;
        }
    }
    ::close(fd);
    if (result.status != WholeFile::Status::Read) result.text.clear();
    return result;
}

}  // namespace zorel
