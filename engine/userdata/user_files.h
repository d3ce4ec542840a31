// SPDX-License-Identifier: GPL-3.0-or-later
// The phonetic method's per-user files: JSON objects of strings read whole,
// written whole through a temporary file renamed into place, and never
// overwritten when they hold something we could not read.
#pragma once

#include "engine/base/string_map.h"
#include "engine/base/whole_file.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorel {

// Files larger than this are not user tables but accidents; they are treated
// like unparsable ones.
inline constexpr std::uint64_t MAX_USER_FILE_SIZE = 64u << 20;

struct LoadedTable {
    enum class Status {
        Loaded,      // `table` holds the file's content
        Missing,     // no such file
        Unreadable,  // it exists but could not be opened or read
        Corrupt,     // read, but not a JSON object of strings (or too large)
    };
    Status status = Status::Missing;
    StringMap table;
    FileTime modified;                     // set whenever the file could be opened
    std::optional<FileIdentity> identity;  // likewise
    std::string reason;                    // why, when Unreadable
};

// The table in `text`: a JSON object whose values are all strings, in
// valid UTF-8; nothing otherwise.
std::optional<StringMap> parse_table(const std::string& text);

// Hands each member of the table read from `file` to `entry`, in the file's
// order, without building a document: true when the whole file was a JSON
// object of strings (the entries handed over before a fault are then to be
// dropped by the caller).
bool read_table_entries(std::FILE* file,
                        const std::function<void(std::string&& key, std::string&& value)>& entry);

// The size of `value` written as a JSON string (quotes and escapes included).
std::size_t json_string_size(std::string_view value);

// Appends `value` as a JSON string, without building a JSON document first
// (tables are large and written often).
void append_json_string(std::string& out, std::string_view value);

// Writes all of `text` to `fd`, going on after interruptions.
bool write_all(int fd, std::string_view text);

// Reads and parses a whole table file; no partial content is ever used.
LoadedTable load_string_table(const std::string& path);

// The modification time of `path`, or nothing when it can't be queried.
std::optional<FileTime> modification_time(const std::string& path);

// Renames `path` to `path` + ".corrupt-<UTC time stamp>" (with a counter when
// that name is taken). Returns the new name, or nothing when it failed.
// (A symbolic link or FIFO in the file's place is renamed itself.)
std::optional<std::string> move_aside(const std::string& path);

// Removes the temporary files `path` + ".tmp-XXXXXX" that a save cut short
// left behind. Call only while no save of `path` can be under way (its
// table's lock held).
void remove_stale_temporaries(const std::string& path);

// Writes `table` as compact JSON to a temporary file `path` + ".tmp-XXXXXX",
// then renames it over `path`. The old file stays intact when anything fails;
// `error`, when given, then receives the path and the system's reason.
bool save_string_table(const std::string& path, const StringMap& table,
                       std::string* error = nullptr);
// The two halves of save_string_table(): the table's text, and writing a
// text so (temporary file, fsync, rename).
std::string table_text(const StringMap& table);
bool save_table_text(const std::string& path, std::string_view text, std::string* error = nullptr);

}  // namespace zorel
