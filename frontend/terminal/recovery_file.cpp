// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/recovery_file.h"

#include "app/settings/xdg_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace kolmira {

namespace {

constexpr std::string_view filePrefix = "type-";
constexpr std::string_view fileSuffix = ".txt";

std::string systemReason(const std::filesystem::path& path, int error) {
    return path.string() + ": " + std::strerror(error);
}

// Makes each missing directory of `directory` with mode 0700; an existing
// one must be a real directory, not a link to one.
std::string makePrivateDirectory(const std::filesystem::path& directory) {
    // Grows by one component at a time: for /a/b it tries /, /a and /a/b, passing over those that
    // exist.
    std::filesystem::path partial;
    for (const auto& part : directory) {
        partial /= part;
        if (mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
        return systemReason(partial, errno);
    }
    struct stat info {};
    // EEXIST is also reported for a file or a link, so the last component is checked with lstat,
    // which does not follow a link.
    if (lstat(directory.c_str(), &info) != 0) return systemReason(directory, errno);
    if (!S_ISDIR(info.st_mode)) return systemReason(directory, ENOTDIR);
    return {};
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    // Fixed-width fields with the largest unit first, in UTC, so that names sort by time as plain
    // text; recoveryFiles relies on this.
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        // A signal arrived before anything was written: try again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // write may take only part of the text; the next round sends the rest.
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::filesystem::path recoveryDirectory() { return xdgStateHome() / "kolmira"; }

SavedRecovery saveRecoveryText(std::string_view text, const std::filesystem::path& directory) {
    if (std::string problem = makePrivateDirectory(directory); !problem.empty())
        return {{}, problem};
    // The process id keeps apart two sessions that save in the same second.
    const std::string name = std::string(filePrefix) + utcStamp() + "-" + std::to_string(getpid());
    const std::filesystem::path path = directory / (name + std::string(fileSuffix));
    // The leading dot and the other suffix keep an unfinished file out of what recoveryFiles
    // lists.
    const std::filesystem::path temporary = directory / ("." + name + ".tmp");
    // O_EXCL refuses a name that already exists, even as a link, and mode 0600 applies from the
    // moment of creation.
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return {{}, systemReason(temporary, errno)};
    // Synced before the rename, so that the final name does not reach the disk ahead of the
    // contents.
    const bool written = writeAll(fd, text) && fsync(fd) == 0;
    // Saved at once, because close and unlink may change errno.
    const int writeError = errno;
    // close stands first in the condition so that it runs even when writing failed, and the
    // descriptor is not leaked.
    if (close(fd) != 0 || !written) {
        unlink(temporary.c_str());
        return {{}, systemReason(temporary, written ? errno : writeError)};
    }
    // Both names are in one directory, so the rename is atomic: the final name appears with the
    // whole text or not at all.
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        unlink(temporary.c_str());
        return {{}, systemReason(path, renameError)};
    }
    return {path, {}};
}

std::vector<std::filesystem::path> recoveryFiles(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error-code overload a missing directory gives an empty list, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(filePrefix) && name.ends_with(fileSuffix) &&
            entry.is_regular_file(error))
            files.push_back(entry.path());
    }
    // The time stamp in the name orders them.
    std::sort(files.begin(), files.end(), std::greater<>());
    return files;
}

}  // namespace kolmira
