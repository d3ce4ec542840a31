// SPDX-License-Identifier: GPL-3.0-or-later
// A small typed key-value store shared between processes: one JSON object
// in one file, written atomically (temporary file in the same directory,
// then rename) under an advisory lock, and read afresh whenever the file
// has changed. A store without a file keeps its values in memory.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kolmira {

class SettingsStore {
public:
    // The store kept in `file`. Its directory is created when missing
    // (private to its owner). Gives null when the store cannot be opened:
    // the directory cannot be made or entered, or the path is taken by
    // something that is not a readable regular file. `problem`, when given,
    // then receives the path at fault and the system's reason. A store that
    // cannot be written (a read-only file system) still opens and reads;
    // its writes fail with lastWriteError().
    static std::unique_ptr<SettingsStore> openFile(const std::filesystem::path& file,
                                                   std::string* problem = nullptr);
    // A store of this process only, kept in memory.
    static std::unique_ptr<SettingsStore> inMemory();

    // The stored value, of whatever type it was stored with.
    std::optional<nlohmann::json> object(std::string_view key) const;
    // The value read as a boolean: a boolean, a non-zero number, or text
    // that starts (after blanks and an optional sign with zeros) with Y, y,
    // T, t or a digit 1-9. Anything else, or nothing, is false.
    bool boolValue(std::string_view key) const;
    // The value when it is text.
    std::optional<std::string> stringValue(std::string_view key) const;
    // Every stored key and value.
    std::map<std::string, nlohmann::json> all() const;

    // Store a value. False when the file could not be written; the stored
    // values are then unchanged.
    bool set(std::string_view key, const nlohmann::json& value);
    bool remove(std::string_view key);
    // Why the last write failed (the file and the system's reason); empty
    // when it succeeded.
    std::string lastWriteError() const;

    // The file, or empty for a store in memory.
    const std::filesystem::path& path() const { return path_; }
    // Whether the file holds something other than a JSON object, or cannot
    // be read (read as no values until the next write moves it aside, as
    // <file>.corrupt-<UTC time>).
    bool isCorrupt() const;

    // Reads `text` as a boolean the way `boolValue` reads stored text.
    static bool textAsBool(std::string_view text);

private:
    explicit SettingsStore(std::filesystem::path path) : path_(std::move(path)) {}

    struct FileStamp {
        bool exists = false;
        std::uintmax_t size = 0;
        std::int64_t modifiedNs = 0;
        std::uint64_t inode = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };

    nlohmann::json snapshot() const;
    bool modify(const std::function<void(nlohmann::json&)>& change);

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    mutable nlohmann::json cached_ = nlohmann::json::object();
    mutable std::optional<FileStamp> cachedStamp_;
    mutable bool cachedCorrupt_ = false;
    std::string lastWriteError_;
};

}  // namespace kolmira
