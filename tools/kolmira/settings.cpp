// SPDX-License-Identifier: GPL-3.0-or-later
// kolmira settings: reads and writes the settings shared with every running
// Kolmira front end; each write tells them at once.
#include "command.h"

#include "app/base/main_queue.h"
#include "app/settings/kolmira_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <optional>
#include <string>

namespace {

using kolmira::CandidateOrientation;
using kolmira::KolmiraSettings;

// Reads, changes and watches the shared settings through KolmiraSettings. A name typed by the user
// goes through resolveKey() to one of the keys below, and from there on the code compares only
// keys. Values are printed by currentValue(), which set() also uses to check that a write took
// effect. The order of this array is the order of the lines from list and of the pairs that watch
// prints.
constexpr std::array<std::string_view, 5> knownKeys{
    KolmiraSettings::phoneticOnlyModeKey, KolmiraSettings::casualTypingKey,
    KolmiraSettings::spellingModelKey, KolmiraSettings::candidateOrientationKey,
    KolmiraSettings::spellGuessOrderKey};

// What each setting takes, for the refusal of a value and for --help.
struct AllowedValues {
    std::string_view key;
    std::string_view name;    // as typed on the command line
    std::string_view values;  // as told to the user
};
// Each key in knownKeys needs an entry here, because allowedFor() takes it for granted that its
// search succeeds.
constexpr std::array<AllowedValues, 5> allowedValues{{
    {KolmiraSettings::phoneticOnlyModeKey, "phonetic-only-mode",
     "true or false (also yes/no, on/off, 1/0)"},
    {KolmiraSettings::casualTypingKey, "casual-typing", "true or false (also yes/no, on/off, 1/0)"},
    {KolmiraSettings::spellingModelKey, "spelling-model",
     "true or false (also yes/no, on/off, 1/0)"},
    {KolmiraSettings::candidateOrientationKey, "candidate-orientation", "horizontal or vertical"},
    {KolmiraSettings::spellGuessOrderKey, "spell-guess-order", "likely or plain"},
}};

const AllowedValues& allowedFor(std::string_view key) {
    return *std::find_if(allowedValues.begin(), allowedValues.end(),
                         [key](const AllowedValues& entry) { return entry.key == key; });
}

// ValidationError is a CLI11 ParseError, so main() prints the message and returns 2. The "(see "
// in the text matters: main() adds its general help hint only to messages without one.
[[noreturn]] void refuse(std::string_view key, const std::string& text) {
    const AllowedValues& allowed = allowedFor(key);
    throw CLI::ValidationError("VALUE", std::string(allowed.name) + " takes " +
                                            std::string(allowed.values) + ", not '" + text +
                                            "' (see kolmira settings --help)");
}

// The list of settings and their values under `kolmira settings --help`.
std::string settingsFooter() {
    std::string footer = "Settings and their values:\n";
    for (const AllowedValues& entry : allowedValues) {
        std::string name(entry.name);
        // Pads the names to a column of 24, with at least two spaces after a longer one:
        // "casual-typing" has 13 characters and gets 11 spaces.
        name.resize(std::max<std::size_t>(name.size() + 2, 24), ' ');
        footer.append("  ").append(name).append(entry.values).append("\n");
    }
    return footer;
}

// Drops dashes and underscores and lowers the case, so "Casual_Typing" and "casual-typing" both
// become "casualtyping". Keys and values typed by the user are both compared in this form.
std::string folded(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '-' && c != '_')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Accepts a key by its full name or without the product prefix, in any
// case, with or without dashes: "KolmiraPhoneticOnlyMode", "phonetic-only-mode".
std::string_view resolveKey(const std::string& given) {
    // The view returned is one from knownKeys, not part of the user's text, so it stays valid
    // after the argument is gone.
    std::string wanted = folded(given);
    for (auto key : knownKeys) {
        std::string full = folded(key);
        if (wanted == full || "kolmira" + wanted == full) return key;
    }
    throw CLI::ValidationError("KEY",
                               "unknown setting '" + given + "' (see kolmira settings list)");
}

// Other words give no value, which lets the caller refuse them with the setting's own list: "On"
// gives true, "maybe" gives nothing.
std::optional<bool> parseBool(const std::string& text) {
    std::string t = folded(text);
    if (t == "true" || t == "yes" || t == "on" || t == "1") return true;
    if (t == "false" || t == "no" || t == "off" || t == "0") return false;
    return std::nullopt;
}

// Gives the value in the spelling that set() compares with after a write. The last return serves
// any key not tested above, so a new setting needs its own branch before it.
std::string currentValue(std::string_view key) {
    if (key == KolmiraSettings::phoneticOnlyModeKey)
        return KolmiraSettings::phoneticOnlyMode() ? "true" : "false";
    if (key == KolmiraSettings::casualTypingKey)
        return KolmiraSettings::casualTyping() ? "true" : "false";
    if (key == KolmiraSettings::spellingModelKey)
        return KolmiraSettings::spellingModel() ? "true" : "false";
    if (key == KolmiraSettings::spellGuessOrderKey)
        return std::string(KolmiraSettings::spellGuessOrder());
    return std::string(rawValue(KolmiraSettings::candidateOrientation()));
}

// A settings file that is corrupt, or holds a value of the wrong kind, is
// read all the same (as empty, or by the store's rule): said once, on the
// side, so that the values printed are not taken for the file's.
void tellReadProblems() {
    for (const auto& problem : KolmiraSettings::readProblems())
        std::cerr << "kolmira settings: " << problem << '\n';
}

void list() {
    tellReadProblems();
    for (auto key : knownKeys) std::cout << key << '\t' << currentValue(key) << '\n';
}

// A process that cannot open the shared suite works on a store of its own,
// which would make a write from here pointless.
void requireSharedStore() {
    // An empty path is the sign that the store has no shared file behind it.
    if (KolmiraSettings::defaults().path().empty()) {
        std::cerr << "kolmira settings: cannot open the settings in "
                  << KolmiraSettings::directory().string() << " (" << KolmiraSettings::openProblem()
                  << ")\n";
        throw kolmira::cli::ExitStatus{1};
    }
}

// Checks the value before calling a setter, so refused text changes nothing. Each branch leaves in
// `expected` the text that currentValue() has to return afterwards for the write to count as done.
void set(std::string_view key, const std::string& text) {
    requireSharedStore();
    std::string expected;
    if (key == KolmiraSettings::phoneticOnlyModeKey || key == KolmiraSettings::casualTypingKey ||
        key == KolmiraSettings::spellingModelKey) {
        auto value = parseBool(text);
        if (!value) refuse(key, text);
        if (key == KolmiraSettings::casualTypingKey)
            KolmiraSettings::setCasualTyping(*value);
        else if (key == KolmiraSettings::spellingModelKey)
            KolmiraSettings::setSpellingModel(*value);
        else
            KolmiraSettings::setPhoneticOnlyMode(*value);
        expected = *value ? "true" : "false";
    } else if (key == KolmiraSettings::candidateOrientationKey) {
        auto value = kolmira::candidateOrientationFromRawValue(folded(text));
        if (!value) refuse(key, text);
        KolmiraSettings::setCandidateOrientation(*value);
        expected = rawValue(*value);
    } else if (key == KolmiraSettings::spellGuessOrderKey) {
        // The folded form is both tested and passed on, so capitals or dashes in the typed text do
        // not reach the store.
        expected = folded(text);
        if (expected != kolmira::likelySpellGuessOrder && expected != kolmira::plainSpellGuessOrder)
            refuse(key, text);
        KolmiraSettings::setSpellGuessOrder(expected);
    }
    // The store takes writes silently; read back to tell the user.
    if (currentValue(key) != expected) {
        std::string reason = KolmiraSettings::defaults().lastWriteError();
        // Without a recorded write error, the path at least tells which file did not take the
        // value.
        if (reason.empty()) reason = KolmiraSettings::defaults().path().string();
        std::cerr << "kolmira settings: could not write the setting (" << reason << ")\n";
        throw kolmira::cli::ExitStatus{1};
    }
}

// The loop and the counter captured by the observer live in this stack frame, so the observer is
// removed and the main queue cleared before returning. With a count of 2 the second change stops
// the loop; a count of 0 or less sets no limit.
void watch(int count) {
    kolmira::PollMainQueue loop;
    kolmira::setMainQueue(&loop);
    int seen = 0;
    auto token = KolmiraSettings::observeChanges([&] {
        ++seen;
        std::cout << "changed";
        for (auto key : knownKeys) std::cout << ' ' << key << '=' << currentValue(key);
        std::cout << std::endl;
        if (count > 0 && seen >= count) loop.stop();
    });
    // Printed once the observer is registered, so a script can wait for this line before making a
    // change.
    std::cout << "watching " << KolmiraSettings::directory().string() << std::endl;
    loop.run();
    KolmiraSettings::removeObserver(token);
    kolmira::setMainQueue(nullptr);
}

void setup_settings(CLI::App& app) {
    auto* settings = app.add_subcommand("settings", "Read, change and watch the shared settings");
    settings->require_subcommand(1);
    settings->footer(settingsFooter());

    settings->add_subcommand("list", "Show every setting and its value")->callback(list);

    auto* path = settings->add_subcommand("path", "Show the file the settings are kept in");
    path->callback([] { std::cout << KolmiraSettings::defaults().path().string() << '\n'; });

    auto* get = settings->add_subcommand("get", "Show one setting");
    // Static, because the options write to them after this function has returned and the callbacks
    // use them without a capture. Sharing the key among get, set and reset works since exactly one
    // subcommand is accepted.
    static std::string key, value;
    get->add_option("KEY", key, "Setting name, e.g. phonetic-only-mode")->required();
    get->callback([] {
        // Resolved first, so that an unknown name ends the command before read problems are
        // printed.
        const std::string_view resolved = resolveKey(key);
        tellReadProblems();
        std::cout << currentValue(resolved) << '\n';
    });

    auto* setCommand = settings->add_subcommand("set", "Change a setting and tell every front end");
    setCommand
        ->add_option(
            "KEY", key,
            "phonetic-only-mode, casual-typing, candidate-orientation or spell-guess-order")
        ->required();
    setCommand->add_option("VALUE", value, "The new value (see below)")->required();
    setCommand->footer(settingsFooter());
    setCommand->callback([] { set(resolveKey(key), value); });

    auto* reset = settings->add_subcommand("reset", "Forget a setting (back to its default)");
    reset->add_option("KEY", key, "Setting name")->required();
    reset->callback([] {
        requireSharedStore();
        // An unknown name throws out of resolveKey() before anything is removed.
        KolmiraSettings::defaults().remove(resolveKey(key));
        // Sent after the removal, so that a front end reading the store in answer no longer finds
        // the old value.
        KolmiraSettings::broadcastChange();
    });

    auto* watchCommand = settings->add_subcommand("watch", "Print a line at every settings change");
    static int count = 0;
    watchCommand->add_option("--count", count, "Stop after this many changes");
    watchCommand->callback([] { watch(count); });
}

}  // namespace

KOLMIRA_REGISTER_COMMAND("settings", setup_settings);
