// SPDX-License-Identifier: GPL-3.0-or-later
// The product's log: one line per message, to standard error, or to the
// systemd journal (with a priority) when the process runs under it.
#pragma once

#include <functional>
#include <string_view>

namespace kolmira {

enum class LogLevel { Info, Warning, Error };

void logLine(LogLevel level, std::string_view message);

inline void logInfo(std::string_view message) { logLine(LogLevel::Info, message); }
inline void logError(std::string_view message) { logLine(LogLevel::Error, message); }

// Tests capture the log by installing a sink; an empty function restores the
// default destination. Not meant to be changed while other threads log.
using LogSink = std::function<void(LogLevel, std::string_view)>;
void setLogSink(LogSink sink);

}  // namespace kolmira
