// SPDX-License-Identifier: GPL-3.0-or-later
// Test layouts written to temporary files, and typing by text instead of keys.
#pragma once

#include "engine/method/config.h"
#include "engine/method/keycodes.h"

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorel::testing_support {

// A file in a fresh temporary directory, removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& content, const std::string& name = "layout.json") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kolmira-fixed-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        path_ = dir_ / name;
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempFile() { std::filesystem::remove_all(dir_); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path dir_;
    std::filesystem::path path_;
};

// A layout that puts each text on its own key: the letters a-z, then A-Z.
// Texts that are printable ASCII digits go on their own digit key.
class TextLayout {
public:
    explicit TextLayout(const std::vector<std::string>& texts) {
        nlohmann::json layout = nlohmann::json::object();
        char next = 'a';
        for (const std::string& text : texts) {
            char key;
            if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
                key = text[0];
            } else {
                key = next;
                next = next == 'z' ? 'A' : static_cast<char>(next + 1);
            }
            layout["Key_" + std::string(1, key) + "_Normal"] = text;
            keys_[text] = keycode_for_char(static_cast<unsigned char>(key));
        }
        file_ = std::make_unique<TempFile>(nlohmann::json{{"layout", layout}}.dump());
    }

    std::string path() const { return file_->path(); }
    KeyCode key(const std::string& text) const { return keys_.at(text); }

private:
    std::unique_ptr<TempFile> file_;
    std::map<std::string, KeyCode> keys_;
};

}  // namespace zorel::testing_support
