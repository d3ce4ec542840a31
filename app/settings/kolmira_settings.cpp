// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/kolmira_settings.h"

#include <cctype>
#include <mutex>

namespace kolmira {

// Gives the process one settings store and one change notifier, both created on first use. Getters
// read the store at each call and supply a default where a key is missing or, for the orientation,
// unknown. Setters write the store and then broadcast one notification that names no key, so
// observers have to read again whatever they care about. readProblems() goes over the same keys
// and describes stored values that look like mistakes.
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
        // When the file can't be opened, an in-memory store stands in, so defaults() has a store
        // to return.
        return suite ? std::move(suite) : SettingsStore::inMemory();
    }();
    return *store;
}

std::string& KolmiraSettings::openProblemText() {
    // Kept apart from the store because openFile() is handed its address while the store is still
    // being initialised.
    static std::string problem;
    return problem;
}

const std::string& KolmiraSettings::openProblem() {
    // Opening the store is what may fill in the text, so it has to happen before the text is
    // returned.
    defaults();
    return openProblemText();
}

namespace {

// Whether a stored value is one of the ways of writing a boolean (other
// text, or null, is read by the store's rule all the same, but is likely a
// mistake).
bool isBooleanValue(const nlohmann::json& value) {
    // Any number passes, 2 as well as 0 and 1.
    if (value.is_boolean() || value.is_number()) return true;
    if (!value.is_string()) return false;
    std::string text = value.get<std::string>();
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 0x7F can be.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* written : {"true", "false", "yes", "no", "1", "0"})
        if (text == written) return true;
    return false;
}

// A setting that is on by default: only a stored value turns it off.
bool onUnlessStoredOff(SettingsStore& store, std::string_view key) {
    // Absence is tested first, so the default of true doesn't depend on what boolValue() answers
    // for a missing key.
    if (!store.object(key)) return true;
    return store.boolValue(key);
}

}  // namespace

std::vector<std::string> KolmiraSettings::readProblems() {
    std::vector<std::string> problems;
    SettingsStore& store = defaults();
    const std::string file = store.path().string();
    // Without a file there is nothing for a message to point at.
    if (file.empty()) return problems;
    if (store.isCorrupt()) {
        problems.push_back(file +
                           ": not a JSON object of settings; read as empty, and kept aside as " +
                           file + ".corrupt-<time> at the next change");
        // The checks of single keys are skipped, as the file as a whole was read as empty.
        return problems;
    }
    const auto wrong = [&](std::string_view key, const nlohmann::json& value,
                           const std::string& expected, std::string_view readAs) {
        std::string message = file;
        // Compact output with non-ASCII escaped keeps each message on one line, and the replace
        // handler keeps dump() from throwing on invalid UTF-8.
        message.append(": ").append(key).append(": ").append(
            value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
        message.append(" is not ").append(expected).append("; read as ").append(readAs);
        problems.push_back(std::move(message));
    };
    for (const std::string_view key : {phoneticOnlyModeKey, casualTypingKey, spellingModelKey}) {
        // A missing key is no problem; the getters have defaults for it.
        const auto value = store.object(key);
        if (value && !isBooleanValue(*value))
            wrong(key, *value, "true or false", store.boolValue(key) ? "true" : "false");
    }
    // The type is tested before get<std::string>(), which throws for a number, say. "Vertical"
    // with a capital is reported, since raw values match exactly.
    if (const auto value = store.object(candidateOrientationKey);
        value &&
        !(value->is_string() && candidateOrientationFromRawValue(value->get<std::string>())))
        wrong(candidateOrientationKey, *value, "\"horizontal\" or \"vertical\"", "horizontal");
    if (const auto value = store.object(spellGuessOrderKey);
        value && !(value->is_string() && (value->get<std::string>() == likelySpellGuessOrder ||
                                          value->get<std::string>() == plainSpellGuessOrder)))
        wrong(spellGuessOrderKey, *value, "\"likely\" or \"plain\"", likelySpellGuessOrder);
    return problems;
}

ChangeNotifier& KolmiraSettings::notifier() {
    static ChangeNotifier center(directory());
    return center;
}

bool KolmiraSettings::phoneticOnlyMode() { return defaults().boolValue(phoneticOnlyModeKey); }

void KolmiraSettings::setPhoneticOnlyMode(bool on) {
    // Written before the broadcast, so that an observer reading in response finds the new value;
    // the other setters keep this order too.
    defaults().set(phoneticOnlyModeKey, on);
    broadcastChange();
}

bool KolmiraSettings::casualTyping() { return onUnlessStoredOff(defaults(), casualTypingKey); }

void KolmiraSettings::setCasualTyping(bool on) {
    defaults().set(casualTypingKey, on);
    broadcastChange();
}

bool KolmiraSettings::spellingModel() { return onUnlessStoredOff(defaults(), spellingModelKey); }

void KolmiraSettings::setSpellingModel(bool on) {
    defaults().set(spellingModelKey, on);
    broadcastChange();
}

std::string_view KolmiraSettings::spellGuessOrder() { return storedSpellGuessOrder(defaults()); }

void KolmiraSettings::setSpellGuessOrder(std::string_view order) {
    // Stored as given; readProblems() reports any order but the two known ones.
    defaults().set(spellGuessOrderKey, std::string(order));
    broadcastChange();
}

CandidateOrientation KolmiraSettings::candidateOrientation() {
    auto text = defaults().stringValue(candidateOrientationKey);
    if (!text) return CandidateOrientation::horizontal;
    // Unknown text falls back like a missing key, which is why readProblems() says "read as
    // horizontal".
    return candidateOrientationFromRawValue(*text).value_or(CandidateOrientation::horizontal);
}

void KolmiraSettings::setCandidateOrientation(CandidateOrientation orientation) {
    defaults().set(candidateOrientationKey, std::string(rawValue(orientation)));
    broadcastChange();
}

void KolmiraSettings::broadcastChange() { notifier().post(didChangeNotification()); }

KolmiraSettings::ObserverToken KolmiraSettings::observeChanges(std::function<void()> handler) {
    // Tokens come from this one notifier, so removeObserver() must go to the same one.
    return notifier().addObserver(didChangeNotification(), std::move(handler));
}

void KolmiraSettings::removeObserver(ObserverToken token) { notifier().removeObserver(token); }

}  // namespace kolmira
