// SPDX-License-Identifier: GPL-3.0-or-later
// The settings the input method shares with the other processes of the
// product (the settings program, the desktop add-on's configuration page).
// Values live in one suite (a store file named after `suiteName` in the
// product's XDG config directory); every write is followed by the
// cross-process `didChangeNotification`. Nothing is cached: every read goes
// to the store. All members are static and may be called from any thread.
#pragma once

#include "app/settings/candidate_orientation.h"
#include "app/settings/change_notifier.h"
#include "app/settings/settings_store.h"
#include "app/settings/shared_suite.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kolmira {

class KolmiraSettings {
public:
    KolmiraSettings() = delete;

    using ObserverToken = ChangeNotifier::ObserverToken;

    // Every name derived from the product goes through this prefix.
    static constexpr std::string_view reverseDomainPrefix = "org.kolmira";
    static constexpr std::string_view suiteName = sharedSuiteName;

    static constexpr std::string_view phoneticOnlyModeKey = "KolmiraPhoneticOnlyMode";
    static constexpr std::string_view candidateOrientationKey = "KolmiraCandidateOrientation";
    static constexpr std::string_view casualTypingKey = "KolmiraCasualTyping";
    static constexpr std::string_view spellingModelKey = "KolmiraSpellingModel";
    static constexpr std::string_view spellGuessOrderKey = kolmira::spellGuessOrderKey;

    // "<prefix>.settingsDidChange".
    static const std::string& didChangeNotification();

    // The shared store, opened on first use: the suite, or the process's
    // own standard store when the suite cannot be opened. The choice is kept
    // for the life of the process.
    static SettingsStore& defaults();
    // The directory of the suite and of its notifications:
    // $XDG_CONFIG_HOME/kolmira.
    static std::filesystem::path directory();
    // Why the shared store could not be opened (the path at fault and the
    // system's reason); empty when it was.
    static const std::string& openProblem();
    // What is wrong with the stored settings, one message each naming the
    // file (and the key): a file that is not a JSON object (read as empty
    // and kept aside at the next change), or a value of the wrong kind (and
    // how it is read). Empty when all is well.
    static std::vector<std::string> readProblems();

    static bool phoneticOnlyMode();
    // Stores the value (even an unchanged one) and broadcasts the change.
    static void setPhoneticOnlyMode(bool on);

    // Casual typing: chat spellings, word frequencies and learning rank the
    // phonetic candidates. On unless set otherwise.
    static bool casualTyping();
    static void setCasualTyping(bool on);

    // With casual typing, the learned spelling model weighs how the typed
    // letters fit each word and spells words no list holds. On unless set
    // otherwise; without it typing needs about 20 MB less memory.
    static bool spellingModel();
    static void setSpellingModel(bool on);

    // How spelling guesses are ordered: "likely" (the default) or "plain".
    static std::string_view spellGuessOrder();
    // `order` must be "likely" or "plain".
    static void setSpellGuessOrder(std::string_view order);

    // "horizontal" or "vertical" exactly; anything else reads as horizontal.
    static CandidateOrientation candidateOrientation();
    static void setCandidateOrientation(CandidateOrientation orientation);

    // Posts `didChangeNotification` to every observer in every process,
    // whether or not a value changed.
    static void broadcastChange();
    // Runs `handler` on the main queue for every change notification, until
    // the token is removed.
    static ObserverToken observeChanges(std::function<void()> handler);
    static void removeObserver(ObserverToken token);

private:
    static ChangeNotifier& notifier();
    static std::string& openProblemText();
};

}  // namespace kolmira
