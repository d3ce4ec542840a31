// SPDX-License-Identifier: GPL-3.0-or-later
// The XDG base directories of the user: a relative or empty variable is
// ignored, as the standard says.
#pragma once

#include <filesystem>
#include <system_error>

namespace kolmira {

// $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path xdgConfigHome();
// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path xdgDataHome();
// $XDG_STATE_HOME, else ~/.local/state.
std::filesystem::path xdgStateHome();
// $XDG_DATA_HOME/kolmira: where every Kolmira program (front ends and the
// kolmira command) keeps the user's remembered choices. Not created here.
std::filesystem::path userDataDirectory();

// Creates `directory` and every missing parent with mode 0700, as the XDG
// base-directory rules ask: what Kolmira keeps there (the journal
// of each word committed) is nobody else's to watch. Directories that exist
// already are left as they are. False, with `error` set, when a part cannot
// be made or is not a directory.
bool createPrivateDirectories(const std::filesystem::path& directory, std::error_code& error);

}  // namespace kolmira
