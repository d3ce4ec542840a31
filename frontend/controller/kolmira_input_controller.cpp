#include "frontend/controller/kolmira_input_controller.h"

#include "app/settings/candidate_orientation.h"
#include "app/settings/xdg_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

namespace kolmira {

namespace {

// Copies an engine string and releases it; null stays null.
std::optional<std::string> take(char* text) {
    if (!text) return std::nullopt;
    std::string copy(text);
    zorel_string_free(text);
    return copy;
}

// The first Unicode scalar of UTF-8 text, or none for empty or malformed text.
std::optional<char32_t> firstScalar(const std::string& text) {
    if (text.empty()) return std::nullopt;
    auto b0 = static_cast<unsigned char>(text[0]);
    std::size_t length = b0 < 0x80 ? 1 : b0 >> 5 == 0x6 ? 2 : b0 >> 4 == 0xE ? 3 : b0 >> 3 == 0x1E ? 4 : 0;
    if (length == 0 || text.size() < length) return std::nullopt;
    char32_t c = length == 1 ? b0 : length == 2 ? b0 & 0x1F : length == 3 ? b0 & 0x0F : b0 & 0x07;
    for (std::size_t i = 1; i < length; ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    return c;
}

std::optional<int> asciiDigit(const std::optional<std::string>& characters) {
    if (!characters || characters->empty()) return std::nullopt;
    char c = characters->front();
    if (c < '0' || c > '9') return std::nullopt;
    return c - '0';
}

const TextAttributes markedTextAttributes{1, FontSpec{"system", systemFontSize}};

}  // namespace

const std::array<std::string, 10> KolmiraInputController::bengaliDigits{
    "০", "১", "২", "৩", "৪", "৫", "৬", "৭", "৮", "৯"};

KolmiraInputController::KolmiraInputController(InputServer* server, void* delegate, Client* client,
                                               ControllerEnvironment environment)
    : InputController(server, delegate, client), environment_(std::move(environment)) {
    if (!environment_.orientationSource)
        environment_.orientationSource = std::make_shared<SharedCandidateOrientation>();
    initializeEngine();
    settingsObserver_ = KolmiraSettings::observeChanges([weak = self_.weak()] {
        if (auto* controller = lock(weak)) controller->rebuildEngine();
    });
}

KolmiraInputController::~KolmiraInputController() {
    self_.reset();
    if (settingsObserver_) KolmiraSettings::removeObserver(*settingsObserver_);
    freeSuggestion();
    if (engineCtx_) zorel_context_free(engineCtx_);
    if (engineConfig_) zorel_config_free(engineConfig_);
}

InputServer::ControllerFactory KolmiraInputController::factory(ControllerEnvironment environment) {
    if (auto report = std::move(environment.onChoicesUnsaveable)) {
        // Once for every controller of this factory: one message per front end.
        environment.onChoicesUnsaveable = [report, told = std::make_shared<bool>(false)](
                                              const std::string& message) {
            if (std::exchange(*told, true)) return;
            report(message);
        };
    }
    return [environment](InputServer& server, Client* client) -> std::unique_ptr<InputController> {
        return std::make_unique<KolmiraInputController>(&server, nullptr, client, environment);
    };
}

std::string KolmiraInputController::getUserDataDir() {
    std::filesystem::path dir = userDataDirectory();
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir.string();
}

std::string KolmiraInputController::userDirProblem(const std::string& dir) {
    // A missing directory is made here, so that the reason it cannot be
    // (a read-only home: permission denied) is the one told.
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) return dir + ": " + error.message();
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) return dir + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return dir + ": " + std::strerror(ENOTDIR);
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return dir + ": " + std::strerror(errno);
    return {};
}

void KolmiraInputController::reportSaveProblem(const std::string& reason) {
    if (environment_.onChoicesUnsaveable && !reason.empty())
        environment_.onChoicesUnsaveable("Your choices cannot be saved: " + reason);
}

void KolmiraInputController::initializeEngine() {
    engineConfig_ = zorel_config_new();
    zorel_config_set_layout_file(engineConfig_, "tenvo_phonetic");
    zorel_config_set_database_dir(engineConfig_, environment_.databaseDir.c_str());
    std::string userDir =
        environment_.userDataDir.empty() ? getUserDataDir() : environment_.userDataDir;
    reportSaveProblem(userDirProblem(userDir));
    zorel_config_set_user_dir(engineConfig_, userDir.c_str());
    zorel_config_set_phonetic_suggestion(engineConfig_, !KolmiraSettings::phoneticOnlyMode());
    zorel_config_set_suggestion_include_english(engineConfig_, true);
    zorel_config_set_casual_typing(engineConfig_, KolmiraSettings::casualTyping());
    engineCtx_ = zorel_context_new_with_config(engineConfig_);
}

void KolmiraInputController::rebuildEngine() {
    ZorelConfig* oldConfig = engineConfig_;
    ZorelContext* oldContext = engineCtx_;
    const bool wasComposing = oldContext && zorel_context_ongoing_input_session(oldContext);
    engineConfig_ = nullptr;
    engineCtx_ = nullptr;
    initializeEngine();

    TextInputClient* owner = asTextInput(client());
    ZorelSuggestion* replayed = wasComposing ? replaySession() : nullptr;
    if (wasComposing && !ongoing()) {
        // The new engine cannot carry the word: it is committed as it stood.
        if (replayed) zorel_suggestion_free(replayed);
        replayed = nullptr;
        zorel_context_free(engineCtx_);
        engineCtx_ = oldContext;
        if (owner) commitCandidate(static_cast<std::ptrdiff_t>(selectedIndex_), *owner);
        else zorel_context_finish_input_session(engineCtx_);
        engineCtx_ = zorel_context_new_with_config(engineConfig_);
        sessionKeys_.clear();
    }
    freeSuggestion();
    if (oldContext) zorel_context_free(oldContext);
    if (oldConfig) zorel_config_free(oldConfig);

    currentSuggestion_ = replayed;
    if (!replayed) {
        hideCandidates();
        selectedIndex_ = 0;
        return;
    }
    // The same word under the new settings; the highlight stays where the
    // user left it when the new list is long enough.
    const std::size_t kept = selectedIndex_;
    if (owner) refreshComposition(*owner);
    const std::size_t count = candidateCount();
    if (kept < count && kept != selectedIndex_) {
        selectedIndex_ = kept;
        if (owner) updateMarkedText(*owner);
        if (candidatePanel_) candidatePanel_->selectCandidate(static_cast<int>(selectedIndex_));
    }
}

ZorelSuggestion* KolmiraInputController::replaySession() {
    ZorelSuggestion* last = nullptr;
    for (const SessionKey& key : sessionKeys_) {
        if (last) zorel_suggestion_free(last);
        last = key.backspace ? zorel_context_backspace_event(engineCtx_, false)
                             : zorel_get_suggestion_for_key(engineCtx_, key.code, key.shift ? 1 : 0,
                                                            key.selection);
    }
    return last;
}

void KolmiraInputController::activateServer(Client* sender) {
    InputController::activateServer(sender);
    selectedIndex_ = 0;
    freeSuggestion();
}

void KolmiraInputController::deactivateServer(Client* sender) {
    if (auto* client = asTextInput(sender); client && ongoing())
        commitCandidate(static_cast<std::ptrdiff_t>(selectedIndex_), *client);
    freeSuggestion();
    hideCandidates();
    InputController::deactivateServer(sender);
}

void KolmiraInputController::freeSuggestion() {
    if (currentSuggestion_) {
        zorel_suggestion_free(currentSuggestion_);
        currentSuggestion_ = nullptr;
    }
}

void KolmiraInputController::hideCandidates() {
    if (candidatePanel_) candidatePanel_->hide();
}

bool KolmiraInputController::inLonelySession() const {
    return ongoing() && currentSuggestion_ && !zorel_suggestion_is_empty(currentSuggestion_) &&
           zorel_suggestion_is_lonely(currentSuggestion_);
}

std::size_t KolmiraInputController::candidateCount() const {
    if (!currentSuggestion_ || zorel_suggestion_is_lonely(currentSuggestion_)) return 0;
    return zorel_suggestion_get_length(currentSuggestion_);
}

void KolmiraInputController::clearMarkedText(TextInputClient& client) {
    client.setMarkedText(AttributedText{}, TextRange{0, 0}, replacementNotFound);
}

bool KolmiraInputController::handleEvent(const KeyEvent* event, Client* sender) {
    if (!event || event->type != EventType::keyDown) return false;
    TextInputClient* client = asTextInput(sender);
    if (!client) return false;

    const ModifierFlags flags = event->modifierFlags;
    const bool shift = flags & modifier::shift;

    if (flags & (modifier::control | modifier::command)) {
        if (ongoing()) commitCandidate(static_cast<std::ptrdiff_t>(selectedIndex_), *client);
        return false;
    }

    switch (event->keyCode) {
    case keycode::returnKey:
    case keycode::keypadEnter:
        if (!ongoing()) return false;
        commitCandidate(static_cast<std::ptrdiff_t>(selectedIndex_), *client);
        return true;
    case keycode::tab:
        if (!ongoing()) return false;
        if (inLonelySession()) {
            commitCandidate(static_cast<std::ptrdiff_t>(selectedIndex_), *client);
            return false;
        }
        stepCandidate(!shift, *client);
        return true;
    case keycode::space:
        if (!ongoing()) return false;
        commitCandidate(static_cast<std::ptrdiff_t>(selectedIndex_), *client);
        return false;
    case keycode::deleteKey:
        if (!ongoing()) return false;
        freeSuggestion();
        sessionKeys_.push_back(SessionKey{0, false, 0, true});
        currentSuggestion_ = zorel_context_backspace_event(engineCtx_, false);
        if (ongoing()) {
            refreshComposition(*client);
        } else {
            clearMarkedText(*client);
            hideCandidates();
        }
        return true;
    case keycode::escape:
        if (!ongoing()) return false;
        zorel_context_finish_input_session(engineCtx_);
        freeSuggestion();
        clearMarkedText(*client);
        hideCandidates();
        return true;
    default:
        break;
    }
    const VirtualKeyCode keyCode = event->keyCode;

    // Digits: Bengali digits while idle, candidate choice while composing.
    if (auto digit = asciiDigit(event->characters)) {
        if (!ongoing()) {
            client->insertText(bengaliDigits[*digit], replacementNotFound);
            return true;
        }
        if (*digit != 0) {
            if (inLonelySession()) {
                commitCandidate(static_cast<std::ptrdiff_t>(selectedIndex_), *client);
                client->insertText(bengaliDigits[*digit], replacementNotFound);
                return true;
            }
            std::size_t count = candidateCount();
            std::size_t start = 0, limit = count;
            if (candidatePanel_) {
                IndexRange visible = candidatePanel_->visiblePageRange();
                start = static_cast<std::size_t>(std::max(visible.lower, 0));
                limit = std::min(static_cast<std::size_t>(std::max(visible.upper, 0)), count);
            }
            std::size_t index = start + static_cast<std::size_t>(*digit) - 1;
            if (index < limit) {
                commitCandidate(static_cast<std::ptrdiff_t>(index), *client);
                return true;
            }
            // Beyond the visible page: an ordinary key for the engine.
        }
    }

    switch (keyCode) {
    case keycode::leftArrow:
    case keycode::rightArrow:
        if (!ongoing()) return false;
        if (inLonelySession()) {
            commitCandidate(static_cast<std::ptrdiff_t>(selectedIndex_), *client);
            return false;
        }
        stepCandidate(keyCode == keycode::rightArrow, *client);
        return true;
    case keycode::downArrow:
    case keycode::upArrow:
        if (!ongoing()) return false;
        if (inLonelySession()) {
            commitCandidate(static_cast<std::ptrdiff_t>(selectedIndex_), *client);
            return false;
        }
        navigatePageOrCandidate(keyCode == keycode::downArrow ? 1 : -1, *client);
        return true;
    default:
        break;
    }

    // The character path.
    if (!event->characters) return false;
    auto scalar = firstScalar(*event->characters);
    if (!scalar) {
        if (event->characters->empty()) return false;
        scalar = 0xFFFD;  // malformed text is not an engine key
    }
    const std::uint16_t code = tenvo_keycode_for_char(*scalar);
    if (code == 0) {
        if (ongoing()) commitCandidate(static_cast<std::ptrdiff_t>(selectedIndex_), *client);
        return false;
    }
    freeSuggestion();
    // The engine carries the selection in 8 bits; a higher index is capped.
    const auto selection = static_cast<std::uint8_t>(std::min<std::size_t>(selectedIndex_, 255));
    if (!ongoing()) sessionKeys_.clear();
    sessionKeys_.push_back(SessionKey{code, shift, selection, false});
    currentSuggestion_ = zorel_get_suggestion_for_key(engineCtx_, code, shift ? 1 : 0, selection);
    if (ongoing()) {
        refreshComposition(*client);
        return true;
    }
    // The engine ended the word with this key.
    if (currentSuggestion_ && !zorel_suggestion_is_empty(currentSuggestion_)) {
        if (zorel_suggestion_is_lonely(currentSuggestion_)) {
            if (auto text = take(zorel_suggestion_get_lonely_suggestion(currentSuggestion_)))
                client->insertText(*text, replacementNotFound);
        } else {
            commitCandidate(static_cast<std::ptrdiff_t>(selectedIndex_), *client);
        }
    }
    hideCandidates();
    return true;
}

void KolmiraInputController::refreshComposition(TextInputClient& client) {
    std::size_t before = selectedIndex_;
    updateMarkedText(client);
    showCandidates(client);
    // Showing the list moves the highlight to the user's earlier choice for
    // this input; the inline word follows it.
    if (selectedIndex_ != before) updateMarkedText(client);
}

void KolmiraInputController::updateMarkedText(TextInputClient& client) {
    if (!currentSuggestion_ || zorel_suggestion_is_empty(currentSuggestion_)) return;
    std::size_t index = 0;
    if (!zorel_suggestion_is_lonely(currentSuggestion_)) {
        std::size_t count = zorel_suggestion_get_length(currentSuggestion_);
        if (count == 0) return;
        index = std::min(selectedIndex_, count - 1);
    }
    auto text = take(zorel_suggestion_get_pre_edit_text(currentSuggestion_, index));
    if (!text) return;
    TextRange caretAtEnd{utf16Length(*text), 0};
    client.setMarkedText(AttributedText{*text, markedTextAttributes}, caretAtEnd, replacementNotFound);
}

std::vector<std::string> KolmiraInputController::candidateStrings() const {
    std::vector<std::string> list;
    if (!currentSuggestion_ || zorel_suggestion_is_empty(currentSuggestion_) ||
        zorel_suggestion_is_lonely(currentSuggestion_))
        return list;
    std::size_t count = zorel_suggestion_get_length(currentSuggestion_);
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (auto text = take(zorel_suggestion_get_suggestion(currentSuggestion_, i)))
            list.push_back(std::move(*text));
    return list;
}

std::vector<std::string> KolmiraInputController::candidates(Client*) { return candidateStrings(); }

void KolmiraInputController::showCandidates(TextInputClient& client) {
    if (!currentSuggestion_ || zorel_suggestion_is_empty(currentSuggestion_) ||
        zorel_suggestion_is_lonely(currentSuggestion_)) {
        hideCandidates();
        return;
    }
    std::vector<std::string> list = candidateStrings();
    std::string auxiliary =
        take(zorel_suggestion_get_auxiliary_text(currentSuggestion_)).value_or(std::string());
    Rect rect = getCursorRect(client);
    if (!candidatePanel_) {
        candidatePanel_ =
            std::make_unique<CandidatePanel>(environment_.windowSystem, environment_.orientationSource);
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
                if (controller->candidatePanel_->pageCount() < 2) controller->stepCandidate(delta > 0, *owner);
                else controller->turnPage(delta, *owner);
            }
        };
    }
    std::size_t count = zorel_suggestion_get_length(currentSuggestion_);
    std::size_t previous = zorel_suggestion_previously_selected_index(currentSuggestion_);
    selectedIndex_ = previous < count ? previous : 0;
    candidatePanel_->show(std::move(list), std::move(auxiliary), static_cast<int>(selectedIndex_), rect);
}

void KolmiraInputController::commitCandidate(std::ptrdiff_t index, TextInputClient& client) {
    if (!currentSuggestion_ || zorel_suggestion_is_empty(currentSuggestion_)) {
        zorel_context_finish_input_session(engineCtx_);
    } else {
        std::string text;
        if (zorel_suggestion_is_lonely(currentSuggestion_)) {
            text = take(zorel_suggestion_get_lonely_suggestion(currentSuggestion_)).value_or(std::string());
            zorel_context_finish_input_session(engineCtx_);
        } else {
            std::size_t count = zorel_suggestion_get_length(currentSuggestion_);
            std::size_t i = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(index, 0)), count - 1);
            text = take(zorel_suggestion_get_suggestion(currentSuggestion_, i)).value_or(std::string());
            zorel_context_candidate_committed(engineCtx_, i);
            if (auto error = take(zorel_context_last_save_error(engineCtx_))) reportSaveProblem(*error);
        }
        client.insertText(text, replacementNotFound);
        selectedIndex_ = 0;
    }
    freeSuggestion();
    hideCandidates();
}

void KolmiraInputController::stepCandidate(bool forward, TextInputClient& client) {
    std::size_t n = candidateCount();
    if (n == 0) return;
    if (forward) selectedIndex_ = (selectedIndex_ + 1) % n;
    else selectedIndex_ = selectedIndex_ == 0 ? n - 1 : selectedIndex_ - 1;
    updateMarkedText(client);
    if (candidatePanel_) candidatePanel_->selectCandidate(static_cast<int>(selectedIndex_));
}

bool KolmiraInputController::turnPage(int pageDelta, TextInputClient& client) {
    if (!candidatePanel_ || candidatePanel_->pageCount() < 2) return false;
    auto index = candidatePanel_->stepPage(pageDelta);
    if (!index) return false;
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
    if (rect.x < 1 && rect.y < 1) return false;
    if (!environment_.windowSystem) return false;
    for (const auto& screen : environment_.windowSystem->screens())
        if (screen.frame.contains(rect.origin())) return true;
    return false;
}

Rect KolmiraInputController::getCursorRect(TextInputClient& client) {
    auto accept = [&](const Rect& rect) {
        if (!isValidCursorRect(rect)) return false;
        lastKnownCursorRect_ = rect;
        return true;
    };
    const TextRange marked = client.markedRange();
    if (marked.location != notFound) {
        Rect atEnd = client.firstRectForCharacterRange({marked.location + marked.length, 0}, nullptr);
        if (accept(atEnd)) return atEnd;
        Rect whole = client.firstRectForCharacterRange(marked, nullptr);
        if (accept(whole)) return whole;
    }
    const TextRange selected = client.selectedRange();
    if (selected.location != notFound) {
        Rect rect = client.firstRectForCharacterRange(selected, nullptr);
        if (accept(rect)) return rect;
    }
    for (std::size_t index : {marked.location, selected.location, std::size_t{0}}) {
        if (index == notFound) continue;
        Rect lineRect{};
        client.attributesForCharacterIndex(index, &lineRect);
        if (accept(lineRect)) return lineRect;
    }
    if (lastKnownCursorRect_.height >= 1) return lastKnownCursorRect_;
    Point pointer = environment_.windowSystem ? environment_.windowSystem->pointerLocation() : Point{};
    lastKnownCursorRect_ = Rect{pointer.x, pointer.y - 20, 0, 20};
    return lastKnownCursorRect_;
}

}  // namespace kolmira
