// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the engine core tests: a private temporary directory, file
// writing, typing a word key by key, and scoped environment variables.
#pragma once

#include "engine/interface/context.h"
#include "engine/method/keycodes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace zorel::testing {

// Owns one uniquely named directory from construction to destruction. It cannot be copied, since
// two owners would delete the same directory.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, and `pattern`
        // holds the real name afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zorel-core-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // The error_code overloads keep the destructor from throwing. The owner's permissions are
        // put back first, because a test that took them off the directory would otherwise block
        // its removal.
        std::error_code error;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(path_, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Only builds the path and creates nothing. An absolute `name` would replace the directory
    // instead of being appended.
    std::string file(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void write_file(const std::string& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// A file that cannot be opened gives nullopt, while an empty one gives an empty string.
inline std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline KeyCode key(char c) {
    // The cast keeps bytes from 0x80 up from being sign-extended into huge values where char is
    // signed.
    const KeyCode code = keycode_for_char(static_cast<unsigned char>(c));
    if (code == 0) throw std::invalid_argument("no key types this character");
    return code;
}

// Types `text` key by key; returns the suggestion for the last key.
inline Suggestion type(TypingContext& context, std::string_view text, std::uint8_t selection = 0) {
    // Stays default-constructed when `text` is empty.
    Suggestion last;
    for (char c : text) last = context.get_suggestion_for_key(key(c), 0, selection);
    return last;
}

// Sets (or with nullopt unsets) an environment variable for one scope.
class ScopedEnv {
public:
    // Keeps only the pointer to the name, so that string must outlive this object. The old value
    // is copied, because setenv may invalidate what getenv returned.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // A variable that did not exist before is removed again, not left behind empty.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace zorel::testing
