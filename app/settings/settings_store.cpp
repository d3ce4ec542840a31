// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/settings_store.h"

#include "app/settings/xdg_paths.h"
#include "engine/base/whole_file.h"
#include "engine/userdata/user_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace kolmira {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Larger than any settings Kolmira writes: not read, taken as corrupt.
constexpr std::uint64_t maxFileSize = 1u << 20;

// Holds an advisory lock on "<file>.lock" so that read-modify-write cycles
// of two processes do not lose each other's keys.
class FileLock {
public:
    // The lock sits on a side file because each write replaces the settings file by rename: a lock
    // on that file itself would stay with the old inode, and a process opening the new one would
    // not meet it.
    explicit FileLock(const fs::path& file) {
        // Never through a link planted in its place, never a FIFO.
        fd_ = zorel::open_regular_file(file.string() + ".lock", O_RDWR | O_CREAT,
                                       zorel::Links::Refuse);
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// On failure errno holds the reason.
bool writeAtomically(const fs::path& file, const std::string& contents) {
    // Appended, not "." + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
    std::string name = ".";
    name.append(file.filename().string()).append(".XXXXXX");
    // The X's sit in a mutable string since mkstemp fills them in place, and the rename below
    // needs the filled-in name. Using the same directory keeps both names on one file system,
    // which rename requires.
    std::string tmpl = (file.parent_path() / name).string();
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return false;
    bool ok = true;
    // write may take only part of the data: if it takes 60 of 100 bytes, the next turn starts at
    // offset 60 with 40 left.
    for (std::size_t done = 0; ok && done < contents.size();) {
        ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // Synced before the rename, so that the settings name does not come to point at contents that
    // have yet to reach the disk.
    ok = ok && fchmod(fd, 0600) == 0 && fsync(fd) == 0;
    // close stands first so that it runs even after a failed step.
    ok = close(fd) == 0 && ok;
    if (ok) ok = ::rename(tmpl.c_str(), file.c_str()) == 0;
    if (!ok) {
        const int reason = errno;
        ::unlink(tmpl.c_str());
        // unlink may overwrite errno, which modify() turns into its error message.
        errno = reason;
    }
    return ok;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::openFile(const fs::path& file, std::string* problem) {
    auto fail = [&](const fs::path& at, int reason) -> std::unique_ptr<SettingsStore> {
        if (problem) *problem = at.string() + ": " + std::strerror(reason);
        return nullptr;
    };
    std::error_code ec;
    fs::path dir = file.parent_path();
    if (dir.empty()) return fail(file, ENOENT);
    createPrivateDirectories(dir, ec);
    if (ec) return fail(dir, ec.value());
    if (!fs::is_directory(dir, ec)) return fail(dir, ENOTDIR);
    // Reading needs no write access: on a read-only file system the store
    // opens, reads the file, and says why when a write fails.
    if (access(dir.c_str(), X_OK) != 0) return fail(dir, errno);
    // With an error code given, a missing file is a status and not an exception; it passes, and
    // reads as an empty store until the first write creates it.
    auto status = fs::status(file, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status))
            return fail(file, fs::is_directory(status) ? EISDIR : EINVAL);
        if (access(file.c_str(), R_OK) != 0) return fail(file, errno);
    }
    return std::unique_ptr<SettingsStore>(new SettingsStore(file));
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore({}));
}

// Gives a copy of all values, parsed again only when the file's stamp differs from the cached one.
// Takes mutex_ itself, which is not recursive, so callers must not hold it.
json SettingsStore::snapshot() const {
    std::lock_guard lock(mutex_);
    if (path_.empty()) return cached_;
    FileStamp stamp;
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        stamp = {true, static_cast<std::uintmax_t>(st.st_size),
                 static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                 static_cast<std::uint64_t>(st.st_ino)};
    }
    if (cachedStamp_ && *cachedStamp_ == stamp) return cached_;

    cached_ = json::object();
    cachedCorrupt_ = false;
    if (stamp.exists) {
        // Never blocks: a FIFO in the file's place is refused.
        const zorel::WholeFile file = zorel::read_whole_file(path_.string(), maxFileSize);
        // Without exceptions a parse error yields a discarded value, for which is_object() is
        // false, so it counts as corrupt below.
        json parsed = json::parse(file.text, nullptr, /*allow_exceptions=*/false);
        if (file.status == zorel::WholeFile::Status::Read && parsed.is_object())
            cached_ = std::move(parsed);
        else
            cachedCorrupt_ = true;
    }
    // The stamp was taken before the read: if the file is replaced in between, the old stamp no
    // longer matches the file and the next call parses again.
    cachedStamp_ = stamp;
    return cached_;
}

bool SettingsStore::isCorrupt() const {
    snapshot();
    std::lock_guard lock(mutex_);
    return cachedCorrupt_;
}

std::optional<json> SettingsStore::object(std::string_view key) const {
    json all = snapshot();
    auto it = all.find(key);
    if (it == all.end()) return std::nullopt;
    return *it;
}

bool SettingsStore::textAsBool(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // For "-007" the sign and both zeros are passed over and 7 decides: true. For "+0" nothing is
    // left: false.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

bool SettingsStore::boolValue(std::string_view key) const {
    auto value = object(key);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number_integer()) return value->get<std::int64_t>() != 0;
    // Integers are dealt with above, so this sees fractions: 0.5 is true here, where a cast to an
    // integer would make it 0.
    if (value->is_number()) return value->get<double>() != 0.0;
    if (value->is_string()) return textAsBool(value->get_ref<const std::string&>());
    return false;
}

std::optional<std::string> SettingsStore::stringValue(std::string_view key) const {
    auto value = object(key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::map<std::string, json> SettingsStore::all() const {
    std::map<std::string, json> result;
    const json values = snapshot();
    for (auto it = values.cbegin(); it != values.cend(); ++it) result.emplace(it.key(), *it);
    return result;
}

bool SettingsStore::modify(const std::function<void(json&)>& change) {
    if (path_.empty()) {
        std::lock_guard lock(mutex_);
        // Without a file cached_ is the store itself, so the change is made in place.
        change(cached_);
        return true;
    }
    FileLock fileLock(path_);
    // Read only after the file lock is requested, so that the change builds on the last write of
    // another process. It is a copy: after a failed write cached_ does not hold the change.
    json values = snapshot();
    bool corrupt;
    {
        std::lock_guard lock(mutex_);
        corrupt = cachedCorrupt_;
    }
    // Kept for the user under a new name (as every user file of Kolmira is)
    // rather than overwritten.
    if (corrupt) zorel::move_aside(path_.string());
    change(values);
    bool ok = writeAtomically(path_, values.dump(2) + "\n");
    const std::string error = ok ? std::string() : path_.string() + ": " + std::strerror(errno);
    std::lock_guard lock(mutex_);
    lastWriteError_ = error;
    cachedStamp_.reset();  // the next read looks at the file again
    return ok;
}

std::string SettingsStore::lastWriteError() const {
    std::lock_guard lock(mutex_);
    return lastWriteError_;
}

bool SettingsStore::set(std::string_view key, const json& value) {
    return modify([&](json& values) { values[std::string(key)] = value; });
}

bool SettingsStore::remove(std::string_view key) {
    // Erasing an absent key does nothing, but the file is still rewritten.
    return modify([&](json& values) { values.erase(std::string(key)); });
}

}  // namespace kolmira
