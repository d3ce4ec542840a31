// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/controller/kolmira_input_controller.h"

#include "app/base/utf8.h"
#include "app/settings/candidate_orientation.h"
#include "app/settings/xdg_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

namespace kolmira {

namespace {

// Copies an engine string and releases it; null stays null.
std::optional<std::string> take(char* text) {
    if (!text) return std::nullopt;
    // Copied before the release, since `text` must not be read once the engine has freed it.
    std::string copy(text);
    zorel_string_free(text);
    return copy;
}

// Looks at the first byte alone: "7" gives 7, while a Bengali digit, whose UTF-8 lead byte lies
// outside '0' to '9', gives nothing.
std::optional<int> asciiDigit(const std::optional<std::string>& characters) {
    if (!characters || characters->empty()) return std::nullopt;
    char c = characters->front();
    if (c < '0' || c > '9') return std::nullopt;
    return c - '0';
}

// Whether a character is text an application would insert: not a control,
// private-use character (function keys on some platforms), surrogate or
// noncharacter.
bool isTypedText(char32_t c) {
    // The C0 controls, DEL and the C1 controls; the space (0x20) and the no-break space (0xA0) lie
    // just outside and pass.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if ((c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000) return false;
    // The mask folds the last two code points of a plane together: 0x1FFFF & 0xFFFE is 0xFFFE and
    // is refused, while 0x1FFFD gives 0xFFFC and passes.
    return !(c >= 0xFDD0 && c <= 0xFDEF) && (c & 0xFFFE) != 0xFFFE;
}

const TextAttributes markedTextAttributes{1, FontSpec{"system", systemFontSize}};

}  // namespace

// Indexed by digit value: handleDigit uses the typed number directly as the subscript, so the
// order of the entries matters.
const std::array<std::string, 10> KolmiraInputController::bengaliDigits{"০", "১", "২", "৩", "৪",
                                                                        "৫", "৬", "৭", "৮", "৯"};

KolmiraInputController::KolmiraInputController(InputServer* server, void* delegate, Client* client,
                                               ControllerEnvironment environment)
    : InputController(server, delegate, client), environment_(std::move(environment)) {
    // Without a source in the environment this controller makes one of its own; controllers that
    // should share an orientation must be given the same source.
    if (!environment_.orientationSource)
        environment_.orientationSource = std::make_shared<SharedCandidateOrientation>();
    // The engine is made before the observer is registered, so a settings change finds an engine
    // to rebuild. The callback holds a weak handle and does nothing once the controller has gone.
    initializeEngine();
    settingsObserver_ = KolmiraSettings::observeChanges([weak = self_.weak()] {
        if (auto* controller = lock(weak)) controller->rebuildEngine();
    });
}

KolmiraInputController::~KolmiraInputController() {
    // The handle goes first, so a callback that still arrives during destruction finds no
    // controller to lock.
    self_.reset();
    if (settingsObserver_) KolmiraSettings::removeObserver(*settingsObserver_);
}

InputServer::ControllerFactory KolmiraInputController::factory(ControllerEnvironment environment) {
    if (auto report = std::move(environment.onChoicesUnsaveable)) {
        // Once for every controller of this factory: one message per front end.
        environment.onChoicesUnsaveable =
            [report, told = std::make_shared<bool>(false)](const std::string& message) {
                // exchange returns the old value: the first call sees false and reports, later
                // ones see true and stop. The flag is held by shared pointer, so the copies of
                // this callback in the controllers' environments see the same one.
                if (std::exchange(*told, true)) return;
                report(message);
            };
    }
    // Captures the environment by value, so the factory does not depend on the argument's
    // lifetime.
    return [environment](InputServer& server, Client* client) -> std::unique_ptr<InputController> {
        return std::make_unique<KolmiraInputController>(&server, nullptr, client, environment);
    };
}

std::string KolmiraInputController::getUserDataDir() {
    std::filesystem::path dir = userDataDirectory();
    // A failure is dropped here because userDirProblem tries the creation again and returns the
    // reason.
    std::error_code ignored;
    createPrivateDirectories(dir, ignored);
    return dir.string();
}

// Returns an empty string when the directory can be used, otherwise "<reason>: <path>", the form
// that reportSaveProblem splits.
std::string KolmiraInputController::userDirProblem(const std::string& dir) {
    // A missing directory is made here, so that the reason it cannot be
    // (a read-only home: permission denied) is the one told.
    std::error_code error;
    createPrivateDirectories(dir, error);
    if (error) return error.message() + ": " + dir;
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) return std::strerror(errno) + (": " + dir);
    // ENOTDIR is named outright because stat succeeded and left no error in errno to read.
    if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR) + (": " + dir);
    // Creating or replacing a file in a directory takes both write and search permission on it.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return std::strerror(errno) + (": " + dir);
    return {};
}

void KolmiraInputController::reportSaveProblem(const std::string& problem) {
    if (!environment_.onChoicesUnsaveable || problem.empty()) return;
    // "<reason>: <path>", told with the reason first so that a narrow
    // status line still shows it (reasons hold no ": ", paths may).
    const std::size_t colon = problem.find(": ");
    if (colon == std::string::npos) {
        environment_.onChoicesUnsaveable(problem + ": your choices cannot be saved");
        return;
    }
    // "Permission denied: /data" has its separator at 17 and its path from 19, giving "Permission
    // denied: your choices cannot be saved to /data". Taking the first separator keeps a path that
    // itself holds ": " whole.
    environment_.onChoicesUnsaveable(problem.substr(0, colon) +
                                     ": your choices cannot be saved to " +
                                     problem.substr(colon + 2));
}

// A directory named by the environment is returned as it is; the default one is also created on
// the way.
std::string KolmiraInputController::userDirFor(const ControllerEnvironment& environment) {
    return environment.userDataDir.empty() ? getUserDataDir() : environment.userDataDir;
}

// Reads the settings at the moment of the call, so a later change takes effect only through a new
// configuration, which is why rebuildEngine makes one. EnginePreload uses this too, and so
// preloads with what a controller would ask for.
EngineConfig KolmiraInputController::engineConfigFor(const ControllerEnvironment& environment) {
    // The engine's tables are built in: it is given no data directory.
    EngineConfig config(zorel_config_new());
    zorel_config_set_layout_file(config.get(), "tenvo_phonetic");
    // The outcome is not looked at here; initializeEngine sets the same directory again to learn
    // whether the engine took it.
    zorel_config_set_user_dir(config.get(), userDirFor(environment).c_str());
    zorel_config_set_phonetic_suggestion(config.get(), !KolmiraSettings::phoneticOnlyMode());
    zorel_config_set_suggestion_include_english(config.get(), true);
    zorel_config_set_casual_typing(config.get(), KolmiraSettings::casualTyping());
    zorel_config_set_casual_context(config.get(), KolmiraSettings::casualTyping());
    // Needs both settings: with casual typing off, the spelling model stays off whatever its own
    // setting says.
    zorel_config_set_spelling_model(
        config.get(), KolmiraSettings::casualTyping() && KolmiraSettings::spellingModel());
    zorel_config_set_spelling_model_file(config.get(), spellingModelFileFor(environment).c_str());
    return config;
}

// The first path found wins: the environment's, then the variable's, then the installed one. A
// variable set to nothing counts as unset.
std::string KolmiraInputController::spellingModelFileFor(const ControllerEnvironment& environment) {
    if (!environment.spellingModelFile.empty()) return environment.spellingModelFile;
    // A build tree's model, for front ends run (and tested) before they are
    // installed.
    if (const char* file = std::getenv("KOLMIRA_SPELLING_MODEL"); file != nullptr && *file != '\0')
        return file;
    return KOLMIRA_SPELLING_MODEL_INSTALL_FILE;
}

void KolmiraInputController::initializeEngine() {
    // Told before the engine is made: the directory is made here when missing.
    const std::string userDir = userDirFor(environment_);
    reportSaveProblem(userDirProblem(userDir));
    // Replaces the configuration and then the context made from it. rebuildEngine moves the old
    // pair out beforehand, as these assignments would otherwise destroy them.
    engineConfig_ = engineConfigFor(environment_);
    // Refused (a path that is not UTF-8): told, never a silent fall-back to
    // the engine's own directory.
    if (!zorel_config_set_user_dir(engineConfig_.get(), userDir.c_str()))
        reportSaveProblem("not a directory the engine can use (not UTF-8): " + userDir);
    engineCtx_.reset(zorel_context_new_with_config(engineConfig_.get()));
    // A user file refused at loading (a link, a FIFO in its place) is told
    // now, not at the first commit.
    if (auto error = take(zorel_context_last_save_error(engineCtx_.get())))
        reportSaveProblem(*error);
}

// Called when the text before the caret may no longer be the words last committed, so that they do
// not serve as context for the next one.
void KolmiraInputController::forgetPreviousWords() {
    if (engineCtx_) zorel_context_forget_previous_words(engineCtx_.get());
}

// Puts the current settings into effect without losing a word being typed: its recorded keys are
// replayed into the new context, and if no session comes of that, the word is committed through
// the old one.
void KolmiraInputController::rebuildEngine() {
    // Moved out, not destroyed: the old context may still have to commit the word, and
    // currentSuggestion_ came from it.
    EngineConfig oldConfig = std::move(engineConfig_);
    EngineContext oldContext = std::move(engineCtx_);
    // Asked of the old context directly, because engineCtx_ is empty until initializeEngine fills
    // it again.
    const bool wasComposing = oldContext && zorel_context_ongoing_input_session(oldContext.get());
    initializeEngine();

    TextInputClient* owner = asTextInput(client());
    // Kept apart from currentSuggestion_, which still holds the old engine's result: the fallback
    // below commits from that one.
    EngineSuggestion replayed = wasComposing ? replaySession() : nullptr;
    if (wasComposing && !ongoing()) {
        // The new engine cannot carry the word: it is committed as it stood,
        // from the old engine, and a fresh context takes over.
        replayed.reset();
        // This also drops the new context, so whatever the failed replay left in it goes too; the
        // new configuration stays for the context made below.
        engineCtx_ = std::move(oldContext);
        if (owner)
            commitSelected(*owner);
        else
            zorel_context_finish_input_session(engineCtx_.get());
        engineCtx_.reset(zorel_context_new_with_config(engineConfig_.get()));
        sessionKeys_.clear();
    }
    // What came from the old engine goes in order: the suggestion, then the context, then the
    // configuration that context was made from.
    freeSuggestion();
    oldContext.reset();
    oldConfig.reset();

    currentSuggestion_ = std::move(replayed);
    // Null when no word was being typed, or when the word has just been committed; either way
    // there is nothing to show.
    if (!currentSuggestion_) {
        hideCandidates();
        selectedIndex_ = 0;
        return;
    }
    // The same word under the new settings; the highlight stays where the
    // user left it when the new list is long enough.
    const std::size_t kept = selectedIndex_;
    if (owner) refreshComposition(*owner);
    const std::size_t count = candidateCount();
    // refreshComposition may have moved the highlight to a remembered choice. A kept index of 3 is
    // restored in a list of 5 but not in a list of 2, nor for a lonely word, whose count is 0.
    if (kept < count && kept != selectedIndex_) {
        selectedIndex_ = kept;
        if (owner) updateMarkedText(*owner);
        if (candidatePanel_) candidatePanel_->selectCandidate(static_cast<int>(selectedIndex_));
    }
}

// Sends the recorded keys in their first order, each letter with the shift and selection it had
// then, and returns the last key's suggestion; null when no keys were recorded.
EngineSuggestion KolmiraInputController::replaySession() {
    EngineSuggestion last;
    for (const SessionKey& key : sessionKeys_) {
        // Released separately because reset(call) would make the engine call first and free the
        // earlier suggestion afterwards.
        last.reset();
        last.reset(key.backspace ? zorel_context_backspace_event(engineCtx_.get(), false)
                                 : zorel_get_suggestion_for_key(engineCtx_.get(), key.code,
                                                                key.shift ? 1 : 0, key.selection));
    }
    return last;
}

// Starts the client without a highlight, suggestion or word context carried over from earlier
// input.
void KolmiraInputController::activateServer(Client* sender) {
    InputController::activateServer(sender);
    selectedIndex_ = 0;
    freeSuggestion();
    forgetPreviousWords();
}

void KolmiraInputController::deactivateServer(Client* sender) {
    // Must come before the suggestion is freed, as the committed text is read from it, and before
    // the base class deactivates.
    if (auto* client = asTextInput(sender); client && ongoing()) commitSelected(*client);
    forgetPreviousWords();
    freeSuggestion();
    hideCandidates();
    InputController::deactivateServer(sender);
}

// Inserts the word as highlighted but ends the session directly, without the
// zorel_context_candidate_committed call that commitCandidate makes.
void KolmiraInputController::finishPrivately(Client* sender) {
    auto* client = asTextInput(sender);
    if (!client || !ongoing()) return;
    std::string shown;
    if (currentSuggestion_ && !zorel_suggestion_is_empty(currentSuggestion_.get())) {
        const ZorelSuggestion* suggestion = currentSuggestion_.get();
        if (zorel_suggestion_is_lonely(suggestion)) {
            shown =
                take(zorel_suggestion_get_lonely_suggestion(suggestion)).value_or(std::string());
        } else {
            // An index past the end takes the last candidate: 5 in a list of 3 becomes 2.
            const std::size_t last = zorel_suggestion_get_length(suggestion) - 1;
            shown =
                take(zorel_suggestion_get_suggestion(suggestion, std::min(selectedIndex_, last)))
                    .value_or(std::string());
        }
    }
    // Ended without a commit to the engine: nothing is remembered or counted.
    zorel_context_finish_input_session(engineCtx_.get());
    // The text was copied out beforehand, so ending the session cannot affect it.
    if (!shown.empty()) client->insertText(shown, replacementNotFound);
    selectedIndex_ = 0;
    freeSuggestion();
    hideCandidates();
}

void KolmiraInputController::hideCandidates() {
    if (candidatePanel_) candidatePanel_->hide();
}

bool KolmiraInputController::inLonelySession() const {
    return ongoing() && currentSuggestion_ &&
           !zorel_suggestion_is_empty(currentSuggestion_.get()) &&
           zorel_suggestion_is_lonely(currentSuggestion_.get());
}

// The opposite of a lonely result: several texts to choose between, read by index. The calls that
// take an index or a length depend on this distinction.
bool KolmiraInputController::hasCandidateList() const {
    return currentSuggestion_ && !zorel_suggestion_is_empty(currentSuggestion_.get()) &&
           !zorel_suggestion_is_lonely(currentSuggestion_.get());
}

// Gives 0 for a missing or lonely suggestion, which stepCandidate relies on to return before it
// divides by the count.
std::size_t KolmiraInputController::candidateCount() const {
    if (!currentSuggestion_ || zorel_suggestion_is_lonely(currentSuggestion_.get())) return 0;
    return zorel_suggestion_get_length(currentSuggestion_.get());
}

void KolmiraInputController::clearMarkedText(TextInputClient& client) {
    client.setMarkedText(AttributedText{}, TextRange{0, 0}, replacementNotFound);
}

// True means the key stops here, false that the application gets it. Events other than key
// presses, and senders that take no text input, are passed on untouched.
bool KolmiraInputController::handleEvent(const KeyEvent* event, Client* sender) {
    if (!event || event->type != EventType::keyDown) return false;
    TextInputClient* client = asTextInput(sender);
    if (!client) return false;
    const bool consumed = dispatchKey(*event, *client);
    // A key that reaches the application (other than the space between
    // words) may move the caret or change the text before it.
    if (!consumed && event->key != Key::space) forgetPreviousWords();
    return consumed;
}

// The key table. Chords with Control or Command end the word and reach the
// application; every other row does nothing while idle unless it says so.
bool KolmiraInputController::dispatchKey(const KeyEvent& event, TextInputClient& client) {
    // Tested before the key itself, so Control with a space or a digit does not reach the handlers
    // for those.
    if (event.modifierFlags & (modifier::control | modifier::command)) return commitAndPass(client);

    switch (event.key) {
        case Key::returnKey:
        case Key::keypadEnter: return handleEnter(client);
        case Key::space: return handleSpace(client);
        case Key::backspace: return handleBackspace(client);
        case Key::escape: return handleEscape(client);
        case Key::tab:
        case Key::left:
        case Key::right:
        case Key::down:
        case Key::up: return handleListKey(event, client);
        // Editing keys the engine has no use for.
        case Key::home:
        case Key::end:
        case Key::forwardDelete: return commitAndPass(client);
        case Key::character: break;
    }
    // A result without a value means handleDigit left the digit alone, and it goes on to
    // handleCharacter like a letter.
    if (auto digit = asciiDigit(event.characters))
        if (auto consumed = handleDigit(*digit, client)) return *consumed;
    return handleCharacter(event, client);
}

// The word is inserted before false is returned, so it is in the text by the time the application
// acts on the key.
bool KolmiraInputController::commitAndPass(TextInputClient& client) {
    if (ongoing()) commitSelected(client);
    return false;
}

// When the environment asks for it, the word and the typed key go in as one insertion and the key
// is consumed. Otherwise the word is committed and the application types the key itself.
bool KolmiraInputController::commitAndType(std::string_view text, TextInputClient& client) {
    if (!ongoing() || !environment_.commitTypedKeyWithWord) return commitAndPass(client);
    commitSelected(client, text);
    return true;
}

bool KolmiraInputController::handleEnter(TextInputClient& client) {
    if (!ongoing()) return false;
    commitSelected(client);
    // Consumed, so the Enter that ends a word does not also reach the application as a line break.
    return true;
}

bool KolmiraInputController::handleSpace(TextInputClient& client) {
    // The word is committed and the space typed after it.
    return commitAndType(" ", client);
}

bool KolmiraInputController::handleBackspace(TextInputClient& client) {
    if (!ongoing()) return false;
    freeSuggestion();
    // Recorded as a key of the word, so that a replay erases at the same point; replaySession
    // reads just the backspace flag of such an entry.
    sessionKeys_.push_back(SessionKey{0, false, 0, true});
    currentSuggestion_.reset(zorel_context_backspace_event(engineCtx_.get(), false));
    // Erasing the last of the word ends the session. refreshComposition would then have nothing to
    // show, so the marked text is removed explicitly.
    if (ongoing()) {
        refreshComposition(client);
    } else {
        clearMarkedText(client);
        hideCandidates();
    }
    return true;
}

// Abandons the word: the session ends without a commit and the marked text is emptied, with
// nothing inserted in its place.
bool KolmiraInputController::handleEscape(TextInputClient& client) {
    if (!ongoing()) return false;
    zorel_context_finish_input_session(engineCtx_.get());
    freeSuggestion();
    clearMarkedText(client);
    hideCandidates();
    return true;
}

bool KolmiraInputController::handleListKey(const KeyEvent& event, TextInputClient& client) {
    if (!ongoing()) return false;
    // A lonely word has no list to move in: it is committed, the key passed.
    if (inLonelySession()) return commitAndPass(client);
    // Tab, Left and Right move by one candidate, Shift turning Tab backwards; Down and Up try a
    // whole page first.
    switch (event.key) {
        case Key::tab: stepCandidate(!(event.modifierFlags & modifier::shift), client); break;
        case Key::left:
        case Key::right: stepCandidate(event.key == Key::right, client); break;
        default: navigatePageOrCandidate(event.key == Key::down ? 1 : -1, client); break;
    }
    return true;
}

// A value tells whether the key was consumed; no value hands the digit back to dispatchKey.
std::optional<bool> KolmiraInputController::handleDigit(int digit, TextInputClient& client) {
    if (!ongoing()) {
        client.insertText(bengaliDigits[digit], replacementNotFound);
        forgetPreviousWords();  // a number stands between the words
        return true;
    }
    // Candidates are picked by 1 and up, so during a word 0 picks nothing and is an ordinary key.
    if (digit == 0) return std::nullopt;
    // With no list to pick from, the digit is text: the word is committed first so that the number
    // lands after it.
    if (inLonelySession()) {
        commitSelected(client);
        client.insertText(bengaliDigits[digit], replacementNotFound);
        return true;
    }
    const std::size_t count = candidateCount();
    // Without a panel the whole list counts as one page; with one, digits count from the first
    // candidate on the visible page.
    std::size_t start = 0, limit = count;
    if (candidatePanel_) {
        IndexRange visible = candidatePanel_->visiblePageRange();
        start = static_cast<std::size_t>(std::max(visible.lower, 0));
        limit = std::min(static_cast<std::size_t>(std::max(visible.upper, 0)), count);
    }
    // With a visible page from 9 to 18 and 12 candidates, limit is 12: digit 2 gives index 10 and
    // commits it, digit 5 gives 13 and is passed on.
    const std::size_t index = start + static_cast<std::size_t>(digit) - 1;
    if (index >= limit) return std::nullopt;  // beyond the visible page: an ordinary key
    commitCandidate(static_cast<std::ptrdiff_t>(index), client);
    return true;
}

bool KolmiraInputController::handleCharacter(const KeyEvent& event, TextInputClient& client) {
    if (!event.characters || event.characters->empty()) return false;
    std::size_t offset = 0;
    const char32_t scalar = nextScalar(*event.characters, offset);
    const std::uint16_t code = tenvo_keycode_for_char(scalar);
    // Code 0 marks a character with no engine key. Text such as this ends the word and may be
    // typed along with it, while a control or private-use character is left to the application.
    if (code == 0)
        return isTypedText(scalar) ? commitAndType(*event.characters, client)
                                   : commitAndPass(client);
    const bool shift = event.modifierFlags & modifier::shift;
    // The earlier suggestion is let go before the engine is asked for the next one.
    freeSuggestion();
    // The engine carries the selection in 8 bits; a higher index is capped.
    const auto selection = static_cast<std::uint8_t>(std::min<std::size_t>(selectedIndex_, 255));
    // With no session open this key begins a word, so the previous word's record is dropped before
    // the key is added; otherwise a replay would type both.
    if (!ongoing()) sessionKeys_.clear();
    sessionKeys_.push_back(SessionKey{code, shift, selection, false});
    currentSuggestion_.reset(
        zorel_get_suggestion_for_key(engineCtx_.get(), code, shift ? 1 : 0, selection));
    if (ongoing()) {
        refreshComposition(client);
        return true;
    }
    // The engine ended the word with this key.
    ZorelSuggestion* suggestion = currentSuggestion_.get();
    // A list is committed through commitSelected, so the engine learns the choice; a lonely text
    // is inserted directly. With an empty or missing suggestion nothing is inserted, yet the key
    // is still consumed.
    if (suggestion && !zorel_suggestion_is_empty(suggestion)) {
        if (!zorel_suggestion_is_lonely(suggestion))
            commitSelected(client);
        else if (auto text = take(zorel_suggestion_get_lonely_suggestion(suggestion)))
            client.insertText(*text, replacementNotFound);
    }
    hideCandidates();
    return true;
}

void KolmiraInputController::refreshComposition(TextInputClient& client) {
    // The highlight starts on the user's earlier choice for this input, and
    // the word is shown before the list is laid out: it is what the user
    // waits for.
    selectRememberedCandidate();
    updateMarkedText(client);
    showCandidates(client);
}

void KolmiraInputController::selectRememberedCandidate() {
    // A lonely or empty result leaves selectedIndex_ as it was.
    if (!hasCandidateList()) return;
    std::size_t count = zorel_suggestion_get_length(currentSuggestion_.get());
    std::size_t previous = zorel_suggestion_previously_selected_index(currentSuggestion_.get());
    // The remembered index is used only if it lies inside this list; otherwise the highlight
    // starts on the first candidate.
    selectedIndex_ = previous < count ? previous : 0;
}

void KolmiraInputController::updateMarkedText(TextInputClient& client) {
    if (!currentSuggestion_ || zorel_suggestion_is_empty(currentSuggestion_.get())) return;
    std::size_t index = 0;
    if (!zorel_suggestion_is_lonely(currentSuggestion_.get())) {
        std::size_t count = zorel_suggestion_get_length(currentSuggestion_.get());
        // Leaves before count - 1 could wrap round to a huge unsigned index.
        if (count == 0) return;
        index = std::min(selectedIndex_, count - 1);
    }
    auto text = take(zorel_suggestion_get_pre_edit_text(currentSuggestion_.get(), index));
    if (!text) return;
    // An empty range at the end of the text, measured in UTF-16 units and not bytes: "ক" takes
    // three bytes but puts the caret at 1.
    TextRange caretAtEnd{utf16Length(*text), 0};
    client.setMarkedText(AttributedText{*text, markedTextAttributes}, caretAtEnd,
                         replacementNotFound);
}

std::vector<std::string> KolmiraInputController::candidateStrings() const {
    std::vector<std::string> list;
    if (!hasCandidateList()) return list;
    std::size_t count = zorel_suggestion_get_length(currentSuggestion_.get());
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (auto text = take(zorel_suggestion_get_suggestion(currentSuggestion_.get(), i)))
            list.push_back(std::move(*text));
    return list;
}

std::vector<std::string> KolmiraInputController::candidates(Client*) { return candidateStrings(); }

void KolmiraInputController::showCandidates(TextInputClient& client) {
    if (!hasCandidateList()) {
        hideCandidates();
        return;
    }
    std::vector<std::string> list = candidateStrings();
    std::string auxiliary =
        take(zorel_suggestion_get_auxiliary_text(currentSuggestion_.get())).value_or(std::string());
    Rect rect = getCursorRect(client);
    // Made when the first list is shown and reused afterwards, so the callbacks are set once. They
    // look up the client when clicked instead of holding on to the one passed here.
    if (!candidatePanel_) {
        candidatePanel_ = std::make_unique<CandidatePanel>(environment_.windowSystem,
                                                           environment_.orientationSource);
        candidatePanel_->onCandidateSelected = [weak = self_.weak()](int index) {
            auto* controller = lock(weak);
            if (!controller) return;
            if (auto* owner = asTextInput(controller->client()))
                controller->commitCandidate(index, *owner);
        };
        // A page arrow turns the page only; where there is none that way it
        // is disabled and does nothing.
        candidatePanel_->onPageStep = [weak = self_.weak()](int delta) {
            auto* controller = lock(weak);
            if (!controller) return;
            if (auto* owner = asTextInput(controller->client())) {
                // With a single page there is nothing to turn, so the step moves the highlight by
                // one candidate.
                if (controller->candidatePanel_->pageCount() < 2)
                    controller->stepCandidate(delta > 0, *owner);
                else
                    controller->turnPage(delta, *owner);
            }
        };
    }
    candidatePanel_->show(std::move(list), std::move(auxiliary), static_cast<int>(selectedIndex_),
                          rect);
}

// Ends the word and inserts its text with `typedAfter` behind it. A missing or empty suggestion
// inserts just `typedAfter`, a lonely one its text, and a list the candidate at `index`, which is
// also reported to the engine.
void KolmiraInputController::commitCandidate(std::ptrdiff_t index, TextInputClient& client,
                                             std::string_view typedAfter) {
    if (!currentSuggestion_ || zorel_suggestion_is_empty(currentSuggestion_.get())) {
        zorel_context_finish_input_session(engineCtx_.get());
        if (!typedAfter.empty()) client.insertText(typedAfter, replacementNotFound);
    } else {
        std::string text;
        if (zorel_suggestion_is_lonely(currentSuggestion_.get())) {
            text = take(zorel_suggestion_get_lonely_suggestion(currentSuggestion_.get()))
                       .value_or(std::string());
            zorel_context_finish_input_session(engineCtx_.get());
        } else {
            std::size_t count = zorel_suggestion_get_length(currentSuggestion_.get());
            // The index is signed and clamped to the list: with 5 candidates, -1 becomes 0 and 7
            // becomes 4.
            std::size_t i =
                std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(index, 0)), count - 1);
            text = take(zorel_suggestion_get_suggestion(currentSuggestion_.get(), i))
                       .value_or(std::string());
            // Called after the text has been copied, and with the clamped index, so the engine
            // records the candidate that is inserted. A failed save is reported but does not hold
            // back the insertion.
            zorel_context_candidate_committed(engineCtx_.get(), i);
            if (auto error = take(zorel_context_last_save_error(engineCtx_.get())))
                reportSaveProblem(*error);
        }
        text += typedAfter;
        // One call carries the word and the key typed after it, so the client receives them as a
        // single insertion.
        client.insertText(text, replacementNotFound);
        selectedIndex_ = 0;
    }
    freeSuggestion();
    hideCandidates();
}

// Wraps at both ends: with 5 candidates, forward from 4 gives 0 and back from 0 gives 4. The step
// back from 0 is a case of its own because the index is unsigned.
void KolmiraInputController::stepCandidate(bool forward, TextInputClient& client) {
    std::size_t n = candidateCount();
    if (n == 0) return;
    if (forward)
        selectedIndex_ = (selectedIndex_ + 1) % n;
    else
        selectedIndex_ = selectedIndex_ == 0 ? n - 1 : selectedIndex_ - 1;
    updateMarkedText(client);
    if (candidatePanel_) candidatePanel_->selectCandidate(static_cast<int>(selectedIndex_));
}

// False means that no page was turned, which navigatePageOrCandidate takes as its cue to move by
// one candidate.
bool KolmiraInputController::turnPage(int pageDelta, TextInputClient& client) {
    if (!candidatePanel_ || candidatePanel_->pageCount() < 2) return false;
    auto index = candidatePanel_->stepPage(pageDelta);
    if (!index) return false;
    // The panel has already moved and returns its new index, so the highlight and marked text
    // follow it and the panel need not be told.
    selectedIndex_ = static_cast<std::size_t>(std::max(*index, 0));
    updateMarkedText(client);
    return true;
}

void KolmiraInputController::navigatePageOrCandidate(int pageDelta, TextInputClient& client) {
    // A single page, or no page further that way: one candidate on, as Tab.
    if (!turnPage(pageDelta, client)) stepCandidate(pageDelta > 0, client);
}

bool KolmiraInputController::isValidCursorRect(const Rect& rect) const {
    if (rect.height < 1) return false;
    // A rectangle at the very corner is taken as no answer. Both coordinates must be below 1: (0,
    // 0) is refused, (0, 300) goes on to the screen test.
    if (rect.x < 1 && rect.y < 1) return false;
    if (!environment_.windowSystem) return false;
    // The origin alone must lie on a screen; the rest of the rectangle may reach past its edge.
    for (const auto& screen : environment_.windowSystem->screens())
        if (screen.frame.contains(rect.origin())) return true;
    return false;
}

// Tries the client's answers from the most exact to the roughest, keeping the first that
// isValidCursorRect accepts, then falls back on the last known rectangle and finally on the
// pointer.
Rect KolmiraInputController::getCursorRect(TextInputClient& client) {
    auto accept = [&](const Rect& rect) {
        if (!isValidCursorRect(rect)) return false;
        lastKnownCursorRect_ = rect;
        return true;
    };
    const TextRange marked = client.markedRange();
    if (marked.location != notFound) {
        // An empty range just after the marked text, which is where updateMarkedText puts the
        // caret.
        Rect atEnd =
            client.firstRectForCharacterRange({marked.location + marked.length, 0}, nullptr);
        if (accept(atEnd)) return atEnd;
        Rect whole = client.firstRectForCharacterRange(marked, nullptr);
        if (accept(whole)) return whole;
    }
    const TextRange selected = client.selectedRange();
    if (selected.location != notFound) {
        Rect rect = client.firstRectForCharacterRange(selected, nullptr);
        if (accept(rect)) return rect;
    }
    // Asks for the line's rectangle at the marked text, then the selection, then the start of the
    // text; a location that was not found is skipped.
    for (std::size_t index : {marked.location, selected.location, std::size_t{0}}) {
        if (index == notFound) continue;
        Rect lineRect{};
        client.attributesForCharacterIndex(index, &lineRect);
        if (accept(lineRect)) return lineRect;
    }
    // Accepted rectangles are at least 1 high, so this height shows that an earlier position is
    // there to reuse.
    if (lastKnownCursorRect_.height >= 1) return lastKnownCursorRect_;
    Point pointer =
        environment_.windowSystem ? environment_.windowSystem->pointerLocation() : Point{};
    // Stands in for a caret 20 high that ends at the pointer: a pointer at y 300 gives 280 to 300.
    // Being stored, it is returned again on later calls until the client gives an acceptable
    // rectangle.
    lastKnownCursorRect_ = Rect{pointer.x, pointer.y - 20, 0, 20};
    return lastKnownCursorRect_;
}

}  // namespace kolmira
