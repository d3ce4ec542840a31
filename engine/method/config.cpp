// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/method/config.h"

#include "engine/base/utf8.h"
#include "engine/base/whole_file.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zorel {
namespace {

// Checks and stores the configured paths, derives the data file names from them and reads the
// layout file. The path setters for layout and directories test that the path exists before
// storing it, so a refused value leaves the old one in place. File names are joined on request, so
// they follow later directory changes. The default user directory comes from environment
// variables.
bool path_exists(std::string_view path) {
    // With an error_code, exists() reports a failure as false instead of throwing, so a path that
    // cannot be examined is refused.
    std::error_code error;
    return !path.empty() && std::filesystem::exists(std::filesystem::path(path), error);
}

// An empty directory leaves the bare name, which is then relative to the working directory: "" and
// "suffix.json" give "suffix.json".
std::string join(const std::string& directory, std::string_view name) {
    return (std::filesystem::path(directory) / name).string();
}

// The variable's value when it is set and valid UTF-8.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !utf8::is_valid(value)) return std::nullopt;
    // Copied because getenv() returns memory that a later change to the environment may overwrite.
    return std::string(value);
}

}  // namespace

// Unlike set_user_dir(), this stores the directory without checking that it exists.
Config::Config() : user_dir_(get_user_data_dir()) {}

bool Config::set_layout_file_path(std::string_view path) {
    // The phonetic identifier is not a path, so it skips the existence test. An empty path is
    // refused.
    if (path != PHONETIC_LAYOUT && !path_exists(path)) return false;
    layout_ = path;
    return true;
}

bool Config::set_database_dir(std::string_view path) {
    if (!path_exists(path)) return false;
    database_dir_ = path;
    return true;
}

bool Config::set_user_dir(std::string_view path) {
    if (!path_exists(path)) return false;
    user_dir_ = path;
    return true;
}

std::optional<nlohmann::json> Config::get_layout() const {
    if (is_phonetic()) return std::nullopt;
    // Layout files are a few kilobytes; anything near this size is not one.
    constexpr std::uint64_t MAX_LAYOUT_SIZE = 16u << 20;
    const WholeFile file = read_whole_file(layout_, MAX_LAYOUT_SIZE);
    if (file.status != WholeFile::Status::Read || !utf8::is_valid(file.text)) return std::nullopt;
    // A layout is an object of objects of strings. A file nested deeper is
    // none, and is not built value by value (each level would cost stack,
    // in building, copying or freeing it).
    constexpr int MAX_LAYOUT_DEPTH = 32;
    // Returning false from the callback only drops that value, so the flag is needed to reject the
    // whole document.
    bool too_deep = false;
    // The root is at depth 0, so {"layout": {"a": "b"}} reaches depth 2, far below the limit.
    const auto shallow = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > MAX_LAYOUT_DEPTH) too_deep = true;
        return !too_deep;
    };
    // Without exceptions, a syntax error yields a discarded value, tested next.
    nlohmann::json document = nlohmann::json::parse(file.text, shallow, /*allow_exceptions=*/false);
    if (document.is_discarded() || too_deep) return std::nullopt;
    if (!document.is_object()) return nlohmann::json();
    const auto member = document.find("layout");
    if (member == document.end()) return nlohmann::json();
    // The member lives inside the local document, so it is moved out rather than copied in full.
    return std::move(*member);
}

std::string Config::get_user_phonetic_selection_data() const {
    return join(user_dir_, "phonetic-candidate-selection.json");
}

std::string Config::get_user_phonetic_autocorrect() const {
    return join(user_dir_, "autocorrect.json");
}

std::string Config::get_user_word_frequency() const {
    return join(user_dir_, "word-frequency.json");
}

std::string Config::get_user_word_pairs() const { return join(user_dir_, "word-pairs.json"); }

// Same file name as the user's autocorrect file; only the directory tells them apart.
std::string Config::get_autocorrect_data() const { return join(database_dir_, "autocorrect.json"); }

std::string Config::get_suffix_data_path() const { return join(database_dir_, "suffix.json"); }

std::optional<std::string> xdg_base_directory(const char* variable, std::string_view fallback) {
    if (auto value = environment(variable); value && std::filesystem::path(*value).is_absolute())
        return value;
    // With HOME=/home/u and the fallback .local/share this gives /home/u/.local/share.
    if (auto home = environment("HOME"); home && !home->empty())
        return *home + "/" + std::string(fallback);
    return std::nullopt;
}

std::string get_user_data_dir() {
    if (auto data = xdg_base_directory("XDG_DATA_HOME", ".local/share"))
        return *data + "/mukharo-keyboard";
    // Reached only when neither XDG_DATA_HOME nor HOME is usable, so a set HOME wins on Windows
    // too.
    if (auto local = environment("localappdata")) return *local + "\\Mukharo";
    return {};
}

}  // namespace zorel
