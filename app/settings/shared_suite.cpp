// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/shared_suite.h"

#include "app/settings/xdg_paths.h"

#include <string>

namespace kolmira {

std::filesystem::path sharedSettingsDirectory() { return xdgConfigHome() / "kolmira"; }

std::filesystem::path sharedSuiteFile() {
    return sharedSettingsDirectory() / (std::string(sharedSuiteName) + ".json");
}

std::string_view storedSpellGuessOrder(const SettingsStore& store) {
    const auto text = store.stringValue(spellGuessOrderKey);
    // The result points at a constant, not at the local text, so it outlives this call. A missing,
    // non-text or differently spelled value such as "Plain" gives "likely".
    return text && *text == plainSpellGuessOrder ? plainSpellGuessOrder : likelySpellGuessOrder;
}

}  // namespace kolmira
