// SPDX-License-Identifier: GPL-3.0-or-later
// The XDG base directories of the user: a relative or empty variable is
// ignored, as the standard says.
#pragma once

#include <filesystem>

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

}  // namespace kolmira
