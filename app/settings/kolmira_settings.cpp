// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/kolmira_settings.h"

#include <mutex>

namespace kolmira {

const std::string& KolmiraSettings::didChangeNotification() {
    static const std::string name = std::string(reverseDomainPrefix) + ".settingsDidChange";
    return name;
}

std::filesystem::path KolmiraSettings::directory() { return sharedSettingsDirectory(); }

SettingsStore& KolmiraSettings::defaults() {
    // Function-local statics are initialised once, even under concurrent
    // first calls.
    static const std::unique_ptr<SettingsStore> store = [] {
        auto suite = SettingsStore::openFile(sharedSuiteFile(), &openProblemText());
        return suite ? std::move(suite) : SettingsStore::inMemory();
    }();
    return *store;
}

std::string& KolmiraSettings::openProblemText() {
    static std::string problem;
    return problem;
}

const std::string& KolmiraSettings::openProblem() {
    defaults();
    return openProblemText();
}

ChangeNotifier& KolmiraSettings::notifier() {
    static ChangeNotifier center(directory());
    return center;
}

bool KolmiraSettings::phoneticOnlyMode() { return defaults().boolValue(phoneticOnlyModeKey); }

void KolmiraSettings::setPhoneticOnlyMode(bool on) {
    defaults().set(phoneticOnlyModeKey, on);
    broadcastChange();
}

bool KolmiraSettings::casualTyping() {
    // Only a stored value turns it off; a missing one means the default.
    if (!defaults().object(casualTypingKey)) return true;
    return defaults().boolValue(casualTypingKey);
}

void KolmiraSettings::setCasualTyping(bool on) {
    defaults().set(casualTypingKey, on);
    broadcastChange();
}

std::string_view KolmiraSettings::spellGuessOrder() { return storedSpellGuessOrder(defaults()); }

void KolmiraSettings::setSpellGuessOrder(std::string_view order) {
    defaults().set(spellGuessOrderKey, std::string(order));
    broadcastChange();
}

CandidateOrientation KolmiraSettings::candidateOrientation() {
    auto text = defaults().stringValue(candidateOrientationKey);
    if (!text) return CandidateOrientation::horizontal;
    return candidateOrientationFromRawValue(*text).value_or(CandidateOrientation::horizontal);
}

void KolmiraSettings::setCandidateOrientation(CandidateOrientation orientation) {
    defaults().set(candidateOrientationKey, std::string(rawValue(orientation)));
    broadcastChange();
}

void KolmiraSettings::broadcastChange() { notifier().post(didChangeNotification()); }

KolmiraSettings::ObserverToken KolmiraSettings::observeChanges(std::function<void()> handler) {
    return notifier().addObserver(didChangeNotification(), std::move(handler));
}

void KolmiraSettings::removeObserver(ObserverToken token) { notifier().removeObserver(token); }

}  // namespace kolmira
