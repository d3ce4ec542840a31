// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard layouts shipped with Kolmira: where they are and how a name
// on the command line finds one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kolmira::cli {

struct ShippedLayout {
    std::string id;    // the file name without ".json", e.g. "bd-probhat"
    std::string name;  // the file's "name" member, e.g. "Bangla (Probhat)"
    std::filesystem::path path;
};

// The shipped layouts, sorted by id: from the source tree when it is there,
// else from the installed data directory.
std::vector<ShippedLayout> shipped_layouts();

// A layout file path for `file_or_name`: an existing file as given, else the
// shipped layout whose id, name or variant (the id after its "-") matches,
// ignoring case.
std::optional<std::filesystem::path> find_layout(const std::string& file_or_name);

}  // namespace kolmira::cli
