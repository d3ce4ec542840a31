// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace zorel {
namespace {

// Opens regular files, reads them whole and turns stat results into comparable identities.
// open_regular_file funnels its failures through one exit that leaves the cause in errno, and
// read_whole_file sorts its outcome by that value. Size, time and identity come from fstat on the
// descriptor being read, so they describe that very file even if the path is replaced meanwhile.
// The caller of open_regular_file owns the descriptor it gets and has to close it.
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

FileIdentity file_identity(const struct stat& status) { return to_identity(status); }

int open_regular_file(const std::string& path, int flags, Links links, std::string* reason,
                      struct stat* status, unsigned mode) {
    flags |= O_CLOEXEC | O_NONBLOCK;  // a FIFO would block open() and read() for good
    if (links == Links::Refuse) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    struct stat own;
    struct stat& info = status ? *status : own;
    int error = 0;
    if (fd < 0) {
        error = errno;
    } else if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        // A directory opens without error for reading, so it is caught only here. EINVAL for the
        // other kinds is what open_failure_reason words as "not a regular file".
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    if (error == 0) return fd;
    if (fd >= 0) ::close(fd);
    if (reason) *reason = open_failure_reason(error);
    // Set last, because close() and the building of the reason may change errno, and
    // read_whole_file tells Missing from Unreadable by it.
    errno = error;
    return -1;
}

std::string open_failure_reason(int error) {
    switch (error) {
        case ELOOP: return "a symbolic link, not followed";
        case EINVAL: return "not a regular file";
        default: return std::strerror(error);
    }
}

WholeFile read_whole_file(const std::string& path, std::uint64_t max_size, Links links) {
    WholeFile result;
    struct stat status;
    const int fd = open_regular_file(path, O_RDONLY, links, &result.reason, &status);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is not a directory, so the file can't exist
        // either.
        result.status = errno == ENOENT || errno == ENOTDIR ? WholeFile::Status::Missing
                                                            : WholeFile::Status::Unreadable;
        if (result.status == WholeFile::Status::Missing) result.reason.clear();
        return result;
    }
    result.modified = to_time(status.st_mtim);
    result.identity = to_identity(status);
    // A file of exactly max_size bytes passes. The check stands before reserve(), so an oversized
    // file costs no memory.
    if (static_cast<std::uint64_t>(status.st_size) > max_size) {
        ::close(fd);
        result.status = WholeFile::Status::TooLarge;
        return result;
    }
    result.text.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[1 << 16];
    result.status = WholeFile::Status::Read;
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            result.status = WholeFile::Status::Unreadable;
            result.reason = std::strerror(errno);
            break;
        }
        result.text.append(chunk, static_cast<std::size_t>(count));
        // Checked after each chunk, so the text overshoots the limit by at most 65,536 bytes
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
