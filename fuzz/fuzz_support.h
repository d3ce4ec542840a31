// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the fuzz targets: a private directory per process and
// a reader that cuts the input into the parts a target needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace kolmira::fuzz {

// A directory made once per process, emptied on every call so that no run
// depends on the one before (a finding must reproduce from its input alone).
inline const std::filesystem::path& freshDirectory() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kolmira-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(freshDirectory(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return dir;
}

inline void writeFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(content.data(),
                                                                   static_cast<std::streamsize>(content.size()));
}

// The input up to the first `separator` byte, and what follows it.
inline std::pair<std::string_view, std::string_view> cut(std::string_view input, char separator) {
    const std::size_t at = input.find(separator);
    if (at == std::string_view::npos) return {input, {}};
    return {input.substr(0, at), input.substr(at + 1)};
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace kolmira::fuzz
