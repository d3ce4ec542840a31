// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spell/log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace kolmira {

namespace {

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& logSink() {
    static LogSink sink;
    return sink;
}

// systemd sets JOURNAL_STREAM to "device:inode" of the stream it connected to
// standard error; only when that still is our standard error do we prefix lines
// with the journal's "<priority>" marker.
bool stderrIsJournal() {
    static const bool isJournal = [] {
        const char* stream = std::getenv("JOURNAL_STREAM");
        if (stream == nullptr) return false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        if (std::sscanf(stream, "%llu:%llu", &device, &inode) != 2) return false;
        struct stat info {};
        if (fstat(STDERR_FILENO, &info) != 0) return false;
        return info.st_dev == device && info.st_ino == inode;
    }();
    return isJournal;
}

int journalPriority(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return 3;
        case LogLevel::Warning: return 4;
        case LogLevel::Info: break;
    }
    return 6;
}

}  // namespace

void setLogSink(LogSink sink) {
    std::lock_guard lock(logMutex());
    logSink() = std::move(sink);
}

void logLine(LogLevel level, std::string_view message) {
    std::lock_guard lock(logMutex());
    if (logSink()) {
        logSink()(level, message);
        return;
    }
    std::string line;
    if (stderrIsJournal()) {
        // Appended, not "<" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
        line.push_back('<');
        line.append(std::to_string(journalPriority(level)));
        line.push_back('>');
    }
    line.append(message);
    line.push_back('\n');
    // One write per line keeps lines whole when several threads log.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace kolmira
