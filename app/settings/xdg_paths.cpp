// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/xdg_paths.h"

#include "engine/config.h"

#include <pwd.h>
#include <unistd.h>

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

}  // namespace kolmira
