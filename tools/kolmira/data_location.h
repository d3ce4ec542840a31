// SPDX-License-Identifier: GPL-3.0-or-later
// Where the kolmira program finds its data: the spell word list and the
// fixed keyboard layouts (the engine's tables are built in).
//
// In order: the directory named by $KOLMIRA_DATA_DIR (laid out as installed);
// the source tree's data, but only when the build left a note naming it
// beside the program (a program in the build tree); the installed data
// beside the program (<bin>/../share/kolmira, wherever the tree was moved);
// the data directory of the configured install prefix. The working
// directory is never searched.
#pragma once

#include <filesystem>
#include <string>

namespace kolmira::cli {

struct DataLocation {
    std::filesystem::path dictionary;  // the spell word list
    std::filesystem::path layouts;     // the shipped layout files
    std::filesystem::path spelling_model;  // the learned spelling model
    std::string origin;                // how it was found, for --paths
};

const DataLocation& data_location();

}  // namespace kolmira::cli
