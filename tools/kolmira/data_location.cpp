// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_location.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>

namespace kolmira::cli {

namespace {

namespace fs = std::filesystem;

// The installed shape: <root>/data (the word list), <root>/layouts.
DataLocation installed(const fs::path& root, std::string origin) {
    return {root / "data" / "dictionary.json", root / "layouts",
            KOLMIRA_SPELLING_MODEL_INSTALL_FILE, std::move(origin)};
}

fs::path program_directory() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

// The note the build writes beside a program it made: one line, the data
// directory of the source tree, then the spelling model the build trained.
std::optional<DataLocation> build_tree(const fs::path& program_dir) {
    std::ifstream note(program_dir / KOLMIRA_BUILD_TREE_NOTE);
    std::string data;
    if (!note || !std::getline(note, data) || data.empty()) return std::nullopt;
    std::string model;
    std::getline(note, model);
    const fs::path dir = data;
    return DataLocation{dir / "dictionary.json", dir / "layouts", model, "build tree"};
}

DataLocation locate() {
    if (const char* configured = std::getenv("KOLMIRA_DATA_DIR"); configured && *configured)
        return installed(configured, "KOLMIRA_DATA_DIR");
    const fs::path program_dir = program_directory();
    if (!program_dir.empty()) {
        if (auto tree = build_tree(program_dir)) return *tree;
        const fs::path beside = (program_dir / KOLMIRA_DATA_FROM_BIN).lexically_normal();
        std::error_code error;
        if (fs::is_directory(beside, error)) {
            DataLocation location = installed(beside, "installed beside the program");
            location.spelling_model =
                (program_dir / KOLMIRA_SPELLING_MODEL_FROM_BIN).lexically_normal();
            return location;
        }
    }
    return installed(KOLMIRA_DATA_INSTALL_DIR, "install prefix");
}

}  // namespace

const DataLocation& data_location() {
    static const DataLocation location = locate();
    return location;
}

}  // namespace kolmira::cli
