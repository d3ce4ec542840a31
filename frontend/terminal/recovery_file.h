// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a `kolmira type` session that was hung up or terminated: kept
// in a file of its own under $XDG_STATE_HOME/kolmira, readable by the user
// alone, and named when the next session starts.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kolmira {

// $XDG_STATE_HOME/kolmira (~/.local/state/kolmira).
std::filesystem::path recoveryDirectory();

struct SavedRecovery {
    std::filesystem::path path;  // the file written, when it was
    std::string problem;         // else why not, with the path
};

// Writes `text` to a new file "type-<UTC time>-<pid>.txt" in `directory`
// (made 0700 when missing; the file 0600, written to a temporary file and
// renamed, never through a link).
SavedRecovery saveRecoveryText(std::string_view text, const std::filesystem::path& directory);

// The files written by saveRecoveryText that are still there, newest first.
std::vector<std::filesystem::path> recoveryFiles(const std::filesystem::path& directory);

}  // namespace kolmira
