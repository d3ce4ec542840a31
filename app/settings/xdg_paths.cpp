#include "app/settings/xdg_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kolmira {

namespace {

std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::filesystem::path baseDirectory(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value) {
        std::filesystem::path path(value);
        if (path.is_absolute()) return path;
    }
    return homeDirectory() / fallback;
}

}  // namespace

std::filesystem::path xdgConfigHome() { return baseDirectory("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path xdgDataHome() { return baseDirectory("XDG_DATA_HOME", ".local/share"); }

}  // namespace kolmira
