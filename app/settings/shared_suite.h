// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings shared by every process of the product are kept, and
// the settings that processes without a front end read (the spell checker
// inside an application). Depends on the store alone, so such a process
// links no front-end library.
#pragma once

#include "app/settings/settings_store.h"

#include <filesystem>
#include <string_view>

namespace kolmira {

inline constexpr std::string_view sharedSuiteName = "org.kolmira.shared";

// $XDG_CONFIG_HOME/kolmira: the suite and its change notifications.
std::filesystem::path sharedSettingsDirectory();
// The suite's file in that directory.
std::filesystem::path sharedSuiteFile();

// How spelling guesses are ordered: "likely" (the default) or "plain".
inline constexpr std::string_view spellGuessOrderKey = "KolmiraSpellGuessOrder";
inline constexpr std::string_view likelySpellGuessOrder = "likely";
inline constexpr std::string_view plainSpellGuessOrder = "plain";
// The stored order; "likely" unless the store holds exactly "plain".
std::string_view storedSpellGuessOrder(const SettingsStore& store);

}  // namespace kolmira
