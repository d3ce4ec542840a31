// SPDX-License-Identifier: GPL-3.0-or-later
// The per-client controller of the input method. Each owns a private engine
// (configuration and context, driven through the engine's C interface), the
// engine's last suggestion, the highlighted candidate, the candidate window
// and a subscription to shared settings changes, on which it rebuilds its
// engine. Main thread only.
//
// The controller never logs: typed text and candidates stay private.
#pragma once

#include "app/settings/kolmira_settings.h"
#include "frontend/candidates/candidate_panel.h"
#include "frontend/controller/engine_handles.h"
#include "frontend/input/input_controller.h"
#include "frontend/input/input_server.h"
#include "frontend/input/weak_self.h"
#include "frontend/window/window_system.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolmira {

// What a controller takes from its front end.
struct ControllerEnvironment {
    // Screens, the pointer and the candidate panel's window.
    std::shared_ptr<WindowSystem> windowSystem;
    // Where the panel reads its orientation; the shared setting when null.
    std::shared_ptr<const CandidateOrientationSource> orientationSource;
    // The user's data directory; `getUserDataDir()` when empty.
    std::string userDataDir;
    // Told, once for all the controllers of a factory, that the user's
    // choices cannot be saved and why (the file or directory and the
    // system's reason); typing goes on with the choices kept in memory.
    std::function<void(const std::string& message)> onChoicesUnsaveable = {};
    // Keys that end the word and type text (Space, characters the engine
    // has no key for) reach the client with the word as one commit, and
    // are consumed. For clients that get commits and the keys left to them
    // by separate paths, where a passed key can land after later words.
    bool commitTypedKeyWithWord = false;
    // The learned spelling model casual typing reads; when empty, the file
    // $KOLMIRA_SPELLING_MODEL names, else the installed one.
    std::string spellingModelFile = {};
};

class KolmiraInputController final : public InputController {
public:
    // The Bengali digits zero to nine, U+09E6 to U+09EF.
    static const std::array<std::string, 10> bengaliDigits;

    KolmiraInputController(InputServer* server, void* delegate, Client* client,
                           ControllerEnvironment environment);
    ~KolmiraInputController() override;

    void activateServer(Client* sender) override;
    void deactivateServer(Client* sender) override;
    bool handleEvent(const KeyEvent* event, Client* sender) override;
    std::vector<std::string> candidates(Client* sender) override;

    // The field turned private (a password, a PIN) while a word was being
    // composed: the word is committed as shown, before anything is typed
    // there, and nothing of it is remembered or counted.
    void finishPrivately(Client* sender);

    // Builds a new engine from the current settings. The word being
    // composed is typed again into the new engine and stays marked; should
    // the new engine end it, the word is committed as the old one showed it.
    void rebuildEngine();

    // The text before the caret changed behind the controller's back (the
    // client reset the field or moved the caret): the words committed
    // before no longer rank the candidates. Focus changes and keys that
    // reach the application while no word is composed do the same by
    // themselves.
    void forgetPreviousWords();

    // $XDG_DATA_HOME/kolmira (~/.local/share/kolmira), created when missing;
    // a failure to create it is ignored here (see `userDirProblem`).
    static std::string getUserDataDir();
    // Why choices cannot be kept in `dir` ("<the system's reason>: <dir>"):
    // it cannot be made, or is not a writable directory. Empty when it is
    // fine (made when missing).
    static std::string userDirProblem(const std::string& dir);
    // The user directory of `environment`.
    static std::string userDirFor(const ControllerEnvironment& environment);
    // The engine configuration a controller of `environment` makes from the
    // current settings.
    static EngineConfig engineConfigFor(const ControllerEnvironment& environment);
    // The spelling model file `environment` reads.
    static std::string spellingModelFileFor(const ControllerEnvironment& environment);

    // Read-only views for front ends and tests.
    std::size_t selectedIndex() const { return selectedIndex_; }
    const CandidatePanel* candidatePanel() const { return candidatePanel_.get(); }
    CandidatePanel* candidatePanel() { return candidatePanel_.get(); }
    Rect lastKnownCursorRect() const { return lastKnownCursorRect_; }
    bool composing() const { return engineCtx_ && ongoing(); }

    // The factory an `InputServer` makes controllers with.
    static InputServer::ControllerFactory factory(ControllerEnvironment environment);

private:
    void initializeEngine();
    // Feeds the keys of the word being composed to a fresh engine; returns
    // the last suggestion, or null when there was nothing to replay.
    EngineSuggestion replaySession();
    void freeSuggestion() { currentSuggestion_.reset(); }
    // Passes a failed save of the engine's user files ("<reason>: <path>")
    // on to the front end.
    void reportSaveProblem(const std::string& problem);
    void hideCandidates();
    bool inLonelySession() const;
    bool ongoing() const { return zorel_context_ongoing_input_session(engineCtx_.get()); }
    // A suggestion with a list to choose from (not empty, not lonely).
    bool hasCandidateList() const;
    // Candidates in the current list; 0 with no suggestion or a lonely one.
    std::size_t candidateCount() const;
    std::vector<std::string> candidateStrings() const;
    void clearMarkedText(TextInputClient& client);

    // The key table; true when the key was consumed.
    bool dispatchKey(const KeyEvent& event, TextInputClient& client);
    // The rows of the key table, each for one kind of key; true when the
    // key was consumed.
    bool handleEnter(TextInputClient& client);
    bool handleSpace(TextInputClient& client);
    bool handleBackspace(TextInputClient& client);
    bool handleEscape(TextInputClient& client);
    // Tab, the arrows and the page keys move the highlight in the list.
    bool handleListKey(const KeyEvent& event, TextInputClient& client);
    // Digits type Bengali digits while idle and choose on the visible page
    // while composing; empty when the digit is an ordinary key after all.
    std::optional<bool> handleDigit(int digit, TextInputClient& client);
    // Every other character goes to the engine.
    bool handleCharacter(const KeyEvent& event, TextInputClient& client);
    // A key the engine has no use for: the word being composed is committed
    // and the key goes on to the client.
    bool commitAndPass(TextInputClient& client);
    // A key the engine has no use for that types `text`: passed on as
    // above, or typed with the word (`commitTypedKeyWithWord`).
    bool commitAndType(std::string_view text, TextInputClient& client);

    // The marked text and the candidate window after the word changed.
    void refreshComposition(TextInputClient& client);
    void updateMarkedText(TextInputClient& client);
    // Highlights the candidate the user chose for this input before, or the first.
    void selectRememberedCandidate();
    void showCandidates(TextInputClient& client);
    // Commits the candidate with `typedAfter` behind it, as one text.
    void commitCandidate(std::ptrdiff_t index, TextInputClient& client,
                         std::string_view typedAfter = {});
    void commitSelected(TextInputClient& client, std::string_view typedAfter = {}) {
        commitCandidate(static_cast<std::ptrdiff_t>(selectedIndex_), client, typedAfter);
    }
    void stepCandidate(bool forward, TextInputClient& client);
    // Turns the page when there is one that way; false when not.
    bool turnPage(int pageDelta, TextInputClient& client);
    // The arrow keys: the page, or where it cannot turn, one candidate.
    void navigatePageOrCandidate(int pageDelta, TextInputClient& client);
    Rect getCursorRect(TextInputClient& client);
    bool isValidCursorRect(const Rect& rect) const;

    // A key of the word being composed, kept to replay it into a rebuilt engine.
    struct SessionKey {
        std::uint16_t code;
        bool shift;
        std::uint8_t selection;
        bool backspace;
    };
    std::vector<SessionKey> sessionKeys_;

    // The context is declared after its configuration, so it goes first.
    EngineConfig engineConfig_;
    EngineContext engineCtx_;
    EngineSuggestion currentSuggestion_;
    std::size_t selectedIndex_ = 0;
    std::unique_ptr<CandidatePanel> candidatePanel_;
    Rect lastKnownCursorRect_{};
    std::optional<KolmiraSettings::ObserverToken> settingsObserver_;

    ControllerEnvironment environment_;
    WeakSelf<KolmiraInputController> self_{this};
};

}  // namespace kolmira
