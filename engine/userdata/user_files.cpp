// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/userdata/user_files.h"

#include "engine/base/utf8.h"

#include <nlohmann/json.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <utility>

namespace zorel {
namespace {

// Takes a JSON object of strings apart as the parser reads it: no document
// (several times the file's size in memory) is built, and anything else
// (a nested value, a number) stops the parse at once.
class TableReader : public nlohmann::json_sax<nlohmann::json> {
public:
    using Entry = std::function<void(std::string&& key, std::string&& value)>;
    explicit TableReader(Entry entry) : entry_(std::move(entry)) {}

    // A handler that returns false makes sax_parse() stop and return false, so one null refuses
    // the whole text.
    bool null() override { return false; }
    bool boolean(bool) override { return false; }
    bool number_integer(number_integer_t) override { return false; }
    bool number_unsigned(number_unsigned_t) override { return false; }
    bool number_float(number_float_t, const string_t&) override { return false; }
    bool binary(binary_t&) override { return false; }
    bool start_array(std::size_t) override { return false; }
    bool end_array() override { return false; }
    // exchange() yields the old flag: the outer brace finds false and is accepted, while a nested
    // one finds true and is refused, as in {"a":{}}.
    bool start_object(std::size_t) override { return !std::exchange(opened_, true); }
    bool end_object() override { return true; }
    bool key(string_t& key) override {
        key_ = std::move(key);
        return true;
    }
    // Within the object, key() has run just before, so key_ holds the name belonging to this
    // value.
    bool string(string_t& value) override {
        if (!opened_) return false;  // a bare string, not an object
        entry_(std::move(key_), std::move(value));
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    Entry entry_;
    // Never reset, so a reader serves one parse only.
    bool opened_ = false;
    std::string key_;
};

}  // namespace

// Entries collect in a local table that is returned only after the parse succeeds, so a fault
// halfway drops those already gathered. Empty text is a parse error and gives nothing, while {}
// gives an empty table.
std::optional<StringMap> parse_table(const std::string& text) {
    if (!utf8::is_valid(text)) return std::nullopt;
    StringMap table;
    TableReader reader([&](std::string&& key, std::string&& value) {
        // A repeated key keeps its last value: {"a":"1","a":"2"} yields "2".
        table.insert_or_assign(std::move(key), std::move(value));
    });
    if (!nlohmann::json::sax_parse(text, &reader)) return std::nullopt;
    return table;
}

bool read_table_entries(std::FILE* file,
                        const std::function<void(std::string&& key, std::string&& value)>& entry) {
    // The parser rejects text that is not valid UTF-8 inside strings, and
    // any byte outside them that JSON does not allow.
    TableReader reader(entry);
    // Parsing starts at the file's current position; the file is not closed here and stays the
    // caller's. Repeated keys are each handed over.
    return nlohmann::json::sax_parse(file, &reader);
}

// Mirrors the escaping in append_json_string(), so the two must change together; the sizes agree
// for valid UTF-8. For example, the letter a, a newline and byte 0x01 take 2 + 1 + 2 + 6 = 11
// bytes.
std::size_t json_string_size(std::string_view value) {
    std::size_t size = 2;
    for (const char c : value) {
        switch (c) {
            case '"':
            case '\\':
            case '\b':
            case '\f':
            case '\n':
            case '\r':
            case '\t': size += 2; break;
            default: size += static_cast<unsigned char>(c) < 0x20 ? 6 : 1;
        }
    }
    return size;
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(fd, text.data(), text.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write() may accept only part of the text; the next round goes on from the first byte not
        // yet written.
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

void append_json_string(std::string& out, std::string_view value) {
    if (!utf8::is_valid(value)) {
        // Cannot happen for text the engine made; keep the file valid JSON.
        out += nlohmann::json(std::string(value))
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out.push_back('"');
    for (const char c : value) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // JSON forbids raw control characters in strings. UTF-8 bytes of 0x80 and above go
                // through unescaped, again thanks to the unsigned cast.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

namespace {

// lstat() does not follow links, so a dangling symbolic link still counts as a taken name.
bool exists(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace

LoadedTable load_string_table(const std::string& path) {
    WholeFile file = read_whole_file(path, MAX_USER_FILE_SIZE);
    LoadedTable result;
    // Copied before the switch so that every outcome carries them, failures included.
    result.modified = file.modified;
    result.identity = file.identity;
    switch (file.status) {
        case WholeFile::Status::Missing:
            result.status = LoadedTable::Status::Missing;
            return result;
        case WholeFile::Status::Unreadable:
            result.status = LoadedTable::Status::Unreadable;
            result.reason = std::move(file.reason);
            return result;
        case WholeFile::Status::TooLarge:
            result.status = LoadedTable::Status::Corrupt;
            return result;
        case WholeFile::Status::Read: break;
    }
    std::optional<StringMap> table = parse_table(file.text);
    if (!table) {
        result.status = LoadedTable::Status::Corrupt;
        return result;
    }
    result.status = LoadedTable::Status::Loaded;
    result.table = std::move(*table);
    return result;
}

// Follows symbolic links, so the time is that of the file pointed to.
std::optional<FileTime> modification_time(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileTime{static_cast<std::int64_t>(status.st_mtim.tv_sec),
                    static_cast<std::uint32_t>(status.st_mtim.tv_nsec)};
}

std::optional<std::string> move_aside(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    // The names tried are the bare stamp, then -1 up to -999.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        // rename() would silently replace an existing file, losing an earlier set-aside copy made
        // within the same second.
        if (exists(target)) continue;
        if (std::rename(path.c_str(), target.c_str()) == 0) return target;
        // Another name would not cure a failed rename, so there is no retry.
        return std::nullopt;
    }
    return std::nullopt;
}

void remove_stale_temporaries(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The slash is kept so that a file in the root gives "/" and not an empty name. For
    // "a/table.json" the directory is "a/" and the prefix "table.json.tmp-"; a bare file name is
    // looked up in ".".
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp-";
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory.c_str()), ::closedir);
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        // mkstemp's six characters: nothing else of that name is ours.
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            ::unlinkat(::dirfd(listing.get()), entry->d_name, 0);
    }
}

bool save_string_table(const std::string& path, const StringMap& table, std::string* error) {
    return save_table_text(path, table_text(table), error);
}

std::string table_text(const StringMap& table) {
    std::string text;
    // 32 bytes per entry is only a starting guess; longer text makes the string grow.
    text.reserve(table.size() * 32 + 2);
    text.push_back('{');
    for (const auto& [key, value] : table) {
        // Size 1 means only the opening brace is there. Every entry adds at least five bytes, even
        // an empty key with an empty value, so the test holds from the second entry on.
        if (text.size() > 1) text.push_back(',');
        append_json_string(text, key);
        text.push_back(':');
        append_json_string(text, value);
    }
    text.push_back('}');
    return text;
}

// The temporary sits beside the target because rename() cannot cross file systems. Until that last
// step `path` is untouched, and each failure after creation removes the temporary.
bool save_table_text(const std::string& path, std::string_view text, std::string* error) {
    // mkstemp makes the file readable by its owner only, which suits a
    // record of what the user types.
    std::string temporary = path + ".tmp-XXXXXX";
    // Reads errno when called, so no other system call may come between the failure and this.
    const auto fail = [&] {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    };
    // mkstemp() overwrites the X's in place, so from here on `temporary` holds the real name.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return fail();
    // Flushed before the rename, so that after a power cut the name points
    // at either the old table or the whole new one.
    const bool written = write_all(fd, text) && ::fsync(fd) == 0;
    // Runs even when writing failed, so the descriptor is not leaked; close() can itself report an
    // error, which also stops the rename.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // unlink() may change errno, so the value is kept across it for the message.
        const int reason = errno;
        ::unlink(temporary.c_str());
        errno = reason;
        return fail();
    }
    return true;
}

}  // namespace zorel
