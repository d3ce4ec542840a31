// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/xdg_paths.h"

#include "engine/method/config.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kolmira {

namespace {

// The engine's resolver, which every Kolmira program shares; a process
// without HOME (a service) falls back to the password database.
std::filesystem::path baseDirectory(const char* variable, const char* fallback) {
    if (auto directory = zorel::xdg_base_directory(variable, fallback)) return *directory;
    const passwd* entry = getpwuid(getuid());
    const std::filesystem::path home = entry && entry->pw_dir ? entry->pw_dir : "/";
    return home / fallback;
}

}  // namespace

std::filesystem::path xdgConfigHome() { return baseDirectory("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path xdgDataHome() { return baseDirectory("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path xdgStateHome() { return baseDirectory("XDG_STATE_HOME", ".local/state"); }

std::filesystem::path userDataDirectory() { return xdgDataHome() / "kolmira"; }

bool createPrivateDirectories(const std::filesystem::path& directory, std::error_code& error) {
    error.clear();
    std::filesystem::path partial;
    for (const auto& part : directory) {
        partial /= part;
        if (part.empty()) continue;  // after a trailing separator
        struct stat info;
        if (::stat(partial.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) continue;
            error = std::make_error_code(std::errc::not_a_directory);
            return false;
        }
        // Made by another process meanwhile: as good as made here.
        if (errno != ENOENT || (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)) {
            error = std::error_code(errno, std::generic_category());
            return false;
        }
    }
    return true;
}

}  // namespace kolmira
