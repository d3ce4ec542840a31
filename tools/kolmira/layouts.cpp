// SPDX-License-Identifier: GPL-3.0-or-later
// kolmira layouts: the shipped fixed keyboard layouts.
#include "layouts.h"

#include "command.h"
#include "data_location.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <system_error>

namespace kolmira::cli {

namespace {


// Scans the layouts directory given by data_location() for JSON files, and serves both the layouts
// command and the lookup by name from that one scan. Each call of shipped_layouts() reads the
// directory and its files afresh, so nothing is cached between calls. Lookups fold both sides with
// lower(), which goes byte by byte through unsigned char because std::tolower is undefined for
// other negative values than EOF.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An unreadable or malformed file parses to a discarded value, which is not an object, so the
// result is empty and the layout is still listed by its id.
std::string layout_name(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const auto document = nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
    if (document.is_object()) {
        const auto name = document.find("name");
        if (name != document.end() && name->is_string()) return name->get<std::string>();
    }
    return {};
}

}  // namespace

std::vector<ShippedLayout> shipped_layouts() {
    std::error_code error;
    std::vector<ShippedLayout> found;
    // With the error code, a directory that cannot be opened gives an empty range, and so an empty
    // list, instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(data_location().layouts, error)) {
        const auto& path = entry.path();
        if (path.extension() != ".json" || !entry.is_regular_file(error)) continue;
        found.push_back({path.stem().string(), layout_name(path), path});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return found;
}

std::optional<std::filesystem::path> find_layout(const std::string& file_or_name) {
    std::error_code error;
    if (std::filesystem::is_regular_file(file_or_name, error)) return file_or_name;
    const std::string wanted = lower(file_or_name);
    const auto layouts = shipped_layouts();
    for (const auto& layout : layouts) {
        if (lower(layout.id) == wanted || lower(layout.name) == wanted) return layout.path;
    }
    // The variant alone ("probhat" for "bd-probhat") when only one has it.
    std::optional<std::filesystem::path> variant;
    for (const auto& layout : layouts) {
        // Only the first dash splits the id: "bd-probhat" gives "probhat", and "a-b-c" would give
        // "b-c".
        const auto dash = layout.id.find('-');
        if (dash == std::string::npos || lower(layout.id.substr(dash + 1)) != wanted) continue;
        // A second match makes the variant ambiguous, so no layout is picked rather than the first
        // by id.
        if (variant) return std::nullopt;
        variant = layout.path;
    }
    return variant;
}

}  // namespace kolmira::cli

namespace {

void run_layouts(bool paths) {
    const auto layouts = kolmira::cli::shipped_layouts();
    if (layouts.empty()) {
        std::cerr << "kolmira layouts: no shipped layouts found in "
                  << kolmira::cli::data_location().layouts.string() << '\n';
        throw kolmira::cli::ExitStatus{1};
    }
    for (const auto& layout : layouts) {
        std::cout << layout.id << '\t' << layout.name;
        if (paths) std::cout << '\t' << layout.path.string();
        std::cout << '\n';
    }
}

void setup_layouts(CLI::App& app) {
    // CLI11 writes the flag while parsing, after this function has returned; the callback's copy
    // of the pointer keeps it alive.
    auto paths = std::make_shared<bool>(false);
    auto* command = app.add_subcommand(
        "layouts", "List the shipped fixed keyboard layouts: id and name, one a line.");
    command->add_flag("--paths", *paths, "Also print each layout file's path");
    command->callback([paths] { run_layouts(*paths); });
}

}  // namespace

KOLMIRA_REGISTER_COMMAND("layouts", setup_layouts);
