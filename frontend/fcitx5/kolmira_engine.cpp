// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/fcitx5/kolmira_engine.h"

#include "frontend/fcitx5/fcitx_candidate_list.h"
#include "frontend/fcitx5/fcitx_key_event.h"
#include "frontend/fcitx5/fcitx_main_queue.h"
#include "frontend/window/offscreen_window_system.h"
#include "frontend/window/pango_text_measurer.h"

#include <notifications_public.h>
#include <fcitx-utils/log.h>
#include <fcitx-utils/standardpath.h>
#include <fcitx/addonmanager.h>
#include <fcitx/inputcontextmanager.h>
#include <fcitx/inputpanel.h>
#include <fcitx/statusarea.h>
#include <fcitx/userinterfacemanager.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace kolmira {

namespace {

// Joins Fcitx's callbacks to one input controller per input context. A key is translated and
// handled by the controller, then syncPanel() copies the resulting candidates into Fcitx's panel,
// while the text client publishes preedit and commits. Settings live in KolmiraSettings: menu
// handlers and setConfig() write there, and the change observer brings ticks and panels back in
// line. The contexts' states refer to `server_`, so they have to be destroyed before it.
constexpr const char* addonName = "kolmira";
// The companion's identifier, as the log line names it.
constexpr const char* mainAppBundleID = "org.kolmira.spell";

// Fcitx draws the candidate window itself; the controller's panel only
// measures and pages. One huge screen keeps every caret rectangle valid.
std::shared_ptr<WindowSystem> makeWindowSystem() {
    Rect frame{0, 0, FcitxTextClient::screenHeight, FcitxTextClient::screenHeight};
    return std::make_shared<OffscreenWindowSystem>(std::vector<Screen>{Screen{frame, frame}},
                                                   std::make_shared<PangoTextMeasurer>());
}

// Either flag is enough. The flags are read afresh for each event because a context can turn
// private while a word is being composed.
bool isPrivateField(const fcitx::InputContext* ic) {
    auto flags = ic->capabilityFlags();
    return flags.test(fcitx::CapabilityFlag::Password) || flags.test(fcitx::CapabilityFlag::Sensitive);
}

// The first executable of that name on PATH.
std::optional<std::string> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // By POSIX rules an empty entry stands for the current directory; it is passed over here.
        if (dir.empty()) continue;
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace

// The bundle that `factory_` makes for a context. Connecting in the constructor and disconnecting
// in the destructor ties the controller's connection to the life of the Fcitx context. The cast
// holds because `server_` was built with KolmiraInputController's own factory.
class KolmiraEngine::State final : public fcitx::InputContextProperty {
public:
    State(KolmiraEngine& engine, fcitx::InputContext* ic)
        : engine_(engine),
          client_(ic),
          controller_(static_cast<KolmiraInputController&>(engine.server_.connect(client_))) {}
    ~State() override { engine_.server_.disconnect(client_); }

    FcitxTextClient& client() { return client_; }
    KolmiraInputController& controller() { return controller_; }

private:
    KolmiraEngine& engine_;
    // Declared before `controller_`, whose initialiser passes it to connect(); members are
    // initialised in declaration order.
    FcitxTextClient client_;
    KolmiraInputController& controller_;
};

// `windowSystem_` is built before `server_`, whose environment takes it. In the body the queue is
// attached before the observer is installed, so what the observer posts has a loop to run on.
KolmiraEngine::KolmiraEngine(fcitx::Instance* instance)
    : instance_(instance),
      windowSystem_(makeWindowSystem()),
      server_("org.kolmira.inputmethod.Kolmira_Connection",
              // As on IBus, toolkits queue a key left to them again behind the
              // commits arriving meanwhile: Space goes with the word.
              KolmiraInputController::factory(ControllerEnvironment{
                  windowSystem_,
                  nullptr,
                  {},
                  [this](const std::string& message) { tellUnsaveable(message); },
                  true})),
      factory_([this](fcitx::InputContext& ic) { return new State(*this, &ic); }) {
    FCITX_INFO() << "Kolmira: starting build-" << buildId;
    FcitxMainQueue::instance().attach(&instance_->eventLoop());
    instance_->inputContextManager().registerProperty("kolmiraState", &factory_);
    setupActions();
    // Controllers rebuild their engines themselves; the menu follows here.
    // The controllers' own handlers run after this one, so the panels are
    // brought up to date from the queue, once every engine was rebuilt.
    settingsObserver_ = KolmiraSettings::observeChanges([this] {
        updateActions();
        FcitxMainQueue::instance().post([this] { refreshAll(); });
    });
    reloadConfig();
}

// The observer captures `this` and touches the actions, so it is removed first, while they still
// exist; then the queue gives up the loop until the next attach.
KolmiraEngine::~KolmiraEngine() {
    if (settingsObserver_) KolmiraSettings::removeObserver(*settingsObserver_);
    FcitxMainQueue::instance().detach();
}

// The three toggles write the setting, inverted from its stored value rather than from the tick.
// The tick follows through the settings observer and updateActions(), so a change made in the
// menu, on the configuration page or in another process takes the same path.
void KolmiraEngine::setupActions() {
    menuAction_.setShortText("Kolmira");
    menuAction_.setLongText("Kolmira");
    menuAction_.setIcon("kolmira");
    menuAction_.setMenu(&menu_);

    phoneticOnlyAction_.setShortText("Phonetic only mode");
    phoneticOnlyAction_.setCheckable(true);
    phoneticOnlyAction_.connect<fcitx::SimpleAction::Activated>([](fcitx::InputContext*) {
        KolmiraSettings::setPhoneticOnlyMode(!KolmiraSettings::phoneticOnlyMode());
    });
    casualTypingAction_.setShortText("Casual typing");
    casualTypingAction_.setCheckable(true);
    casualTypingAction_.connect<fcitx::SimpleAction::Activated>([](fcitx::InputContext*) {
        KolmiraSettings::setCasualTyping(!KolmiraSettings::casualTyping());
    });
    verticalAction_.setShortText("Vertical candidates");
    verticalAction_.setCheckable(true);
    verticalAction_.connect<fcitx::SimpleAction::Activated>([](fcitx::InputContext*) {
        bool vertical = KolmiraSettings::candidateOrientation() == CandidateOrientation::vertical;
        KolmiraSettings::setCandidateOrientation(vertical ? CandidateOrientation::horizontal
                                                          : CandidateOrientation::vertical);
    });
    settingsAction_.setShortText("Kolmira settings…");
    settingsAction_.connect<fcitx::SimpleAction::Activated>([this](fcitx::InputContext*) { openSettings(); });

    auto& ui = instance_->userInterfaceManager();
    ui.registerAction("kolmira-menu", &menuAction_);
    ui.registerAction("kolmira-phonetic-only", &phoneticOnlyAction_);
    ui.registerAction("kolmira-casual-typing", &casualTypingAction_);
    ui.registerAction("kolmira-vertical", &verticalAction_);
    ui.registerAction("kolmira-settings", &settingsAction_);
    menu_.addAction(&phoneticOnlyAction_);
    menu_.addAction(&casualTypingAction_);
    menu_.addAction(&verticalAction_);
    menu_.addAction(&settingsAction_);
    updateActions();
}

void KolmiraEngine::updateActions() {
    phoneticOnlyAction_.setChecked(KolmiraSettings::phoneticOnlyMode());
    casualTypingAction_.setChecked(KolmiraSettings::casualTyping());
    verticalAction_.setChecked(KolmiraSettings::candidateOrientation() == CandidateOrientation::vertical);
    // update() needs a context, and there may be none yet, as when the constructor calls this.
    if (auto* ic = instance_->mostRecentInputContext()) {
        phoneticOnlyAction_.update(ic);
        casualTypingAction_.update(ic);
        verticalAction_.update(ic);
    }
}

// Tries four programs in order of preference and stops at the first that can be executed. True
// means that a start was requested, not that a window appeared. With SKIP_FCITX_PATH set, both
// wrappers are passed over and the search begins with `fcitx5-config-qt` on PATH.
bool KolmiraEngine::openSettings() {
    // Fcitx's Qt wrapper opens one addon's page from its URI; the full
    // configuration tool is the next best thing. Fcitx's testing environment
    // (SKIP_FCITX_PATH) skips compiled-in Fcitx directories, this one too.
    const bool fcitxPaths = !std::getenv("SKIP_FCITX_PATH");
    for (const char* wrapper : {"fcitx5-qt6-gui-wrapper", "fcitx5-qt5-gui-wrapper"}) {
        std::string program = std::string(FCITX_LIBEXEC_DIR) + "/" + wrapper;
        if (!fcitxPaths || access(program.c_str(), X_OK) != 0) continue;
        fcitx::startProcess({program, std::string("fcitx://config/addon/") + addonName});
        return true;
    }
    for (const char* tool : {"fcitx5-config-qt", "fcitx5-configtool"}) {
        auto program = findProgram(tool);
        if (!program) continue;
        fcitx::startProcess({*program});
        return true;
    }
    FCITX_WARN() << "Kolmira IME: main app (" << mainAppBundleID << ") not found to open";
    return false;
}

KolmiraEngine::State& KolmiraEngine::stateFor(fcitx::InputContext* ic) { return *ic->propertyFor(&factory_); }

KolmiraInputController& KolmiraEngine::controllerFor(fcitx::InputContext* ic) {
    return stateFor(ic).controller();
}

// Builds the list anew on each call and hands it a callback into this same method, so that a
// change made through the list can be mirrored like one made by a key. The callback refers to
// `state`, which belongs to the context whose panel keeps the list.
void KolmiraEngine::syncPanel(State& state) {
    fcitx::InputContext* ic = state.client().inputContext();
    CandidatePanel* panel = state.controller().candidatePanel();
    auto& inputPanel = ic->inputPanel();
    // A missing panel, a hidden one and one without candidates end alike: the old list and
    // auxiliary text are removed, or they would outlast the word.
    if (panel && panel->isVisible() && !panel->model().candidates().empty()) {
        inputPanel.setCandidateList(std::make_unique<FcitxCandidateList>(
            ic, *panel, [this, &state] { syncPanel(state); }));
        const std::string& aux = panel->model().auxiliaryText();
        inputPanel.setAuxDown(aux.empty() ? fcitx::Text() : fcitx::Text(aux));
    } else {
        inputPanel.setCandidateList(nullptr);
        inputPanel.setAuxDown(fcitx::Text());
    }
    ic->updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
}

void KolmiraEngine::tellUnsaveable(const std::string& message) {
    FCITX_WARN() << "Kolmira: " << message;
    if (auto* notifications = this->notifications())
        notifications->call<fcitx::INotifications::showTip>("kolmira-choices-unsaveable", "Kolmira", "kolmira",
                                                            "Kolmira", message, -1);
}

// Visits every context, focused or not, since each has a preedit and a list of its own. Returning
// true lets foreach() go on to the next.
void KolmiraEngine::refreshAll() {
    instance_->inputContextManager().foreach([this](fcitx::InputContext* ic) {
        State& state = stateFor(ic);
        // A word the rebuilt engine could not carry was committed: its
        // marked text goes too.
        if (!state.controller().composing() && !state.client().markedText().empty())
            state.client().setMarkedText(AttributedText{}, TextRange{0, 0}, replacementNotFound);
        syncPanel(state);
        return true;
    });
}

void KolmiraEngine::keyEvent(const fcitx::InputMethodEntry&, fcitx::KeyEvent& keyEvent) {
    fcitx::InputContext* ic = keyEvent.inputContext();
    // Passwords and other sensitive fields: nothing is composed or learnt. A
    // word begun before the field turned private is ended first, as shown.
    if (isPrivateField(ic)) {
        State& state = stateFor(ic);
        if (state.controller().composing()) {
            state.controller().finishPrivately(&state.client());
            syncPanel(state);
        }
        return;
    }
    auto event = translateKeyEvent(keyEvent);
    if (!event) {
        // Releases of keys the controller consumed stay with us.
        return;
    }
    State& state = stateFor(ic);
    // The panel is brought up to date even when the key is not consumed, since handling it may
    // have ended the word: Ctrl+C after "ami" commits "আমি" and still goes on to the application.
    bool consumed = state.controller().handleEvent(&*event, &state.client());
    syncPanel(state);
    if (consumed) keyEvent.filterAndAccept();
}

void KolmiraEngine::activate(const fcitx::InputMethodEntry&, fcitx::InputContextEvent& event) {
    fcitx::InputContext* ic = event.inputContext();
    ic->statusArea().addAction(fcitx::StatusGroup::InputMethod, &menuAction_);
    State& state = stateFor(ic);
    state.controller().activateServer(&state.client());
    updateActions();
}

void KolmiraEngine::deactivate(const fcitx::InputMethodEntry&, fcitx::InputContextEvent& event) {
    fcitx::InputContext* ic = event.inputContext();
    State& state = stateFor(ic);
    // A client that commits its own preedit when it loses focus has the
    // word already; the controller then only tells the engine the choice.
    bool clientCommits = event.type() == fcitx::EventType::InputContextFocusOut &&
                         ic->capabilityFlags().test(fcitx::CapabilityFlag::ClientUnfocusCommit) &&
                         ic->capabilityFlags().test(fcitx::CapabilityFlag::Preedit);
    // All three conditions count. Switching the input method is not a focus-out, so the word is
    // still committed from here; without the preedit capability the word stood in Fcitx's panel
    // and the client has nothing of its own to commit. The flag covers the calls below and is
    // cleared after them, or later words would be lost.
    state.client().setInsertSuppressed(clientCommits);
    if (isPrivateField(ic)) state.controller().finishPrivately(&state.client());  // never learnt
    state.controller().deactivateServer(&state.client());
    state.client().setInsertSuppressed(false);
    ic->inputPanel().reset();
    ic->updatePreedit();
    ic->updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
}

void KolmiraEngine::reset(const fcitx::InputMethodEntry&, fcitx::InputContextEvent& event) {
    // The client moved the caret (a click, a programmatic edit): the word
    // in progress is dropped, as Escape drops it.
    fcitx::InputContext* ic = event.inputContext();
    State& state = stateFor(ic);
    // Escape goes through the controller's ordinary key handling, and just when a word is in
    // progress; otherwise syncPanel() alone runs.
    if (state.controller().composing()) {
        KeyEvent escape = KeyEvent::named(Key::escape);
        state.controller().handleEvent(&escape, &state.client());
    }
    syncPanel(state);
}

// `config_` is mutable so that this const method can refill it from the shared settings. The
// caller gets a pointer to that one object, whose values the next call overwrites.
const fcitx::Configuration* KolmiraEngine::getConfig() const {
    config_.phoneticOnlyMode.setValue(KolmiraSettings::phoneticOnlyMode());
    config_.casualTyping.setValue(KolmiraSettings::casualTyping());
    config_.candidateOrientation.setValue(toLayout(KolmiraSettings::candidateOrientation()));
    return &config_;
}

void KolmiraEngine::setConfig(const fcitx::RawConfig& raw) {
    // The current values go in first because the load is partial: options missing from `raw` keep
    // them. A page that sends just CandidateOrientation=Horizontal leaves the other two equal to
    // the stored settings, and the comparisons below write neither.
    getConfig();
    config_.load(raw, true);
    // Only what changed is written: every write tells every controller.
    if (*config_.phoneticOnlyMode != KolmiraSettings::phoneticOnlyMode())
        KolmiraSettings::setPhoneticOnlyMode(*config_.phoneticOnlyMode);
    if (*config_.casualTyping != KolmiraSettings::casualTyping())
        KolmiraSettings::setCasualTyping(*config_.casualTyping);
    CandidateOrientation orientation = toOrientation(*config_.candidateOrientation);
    if (orientation != KolmiraSettings::candidateOrientation())
        KolmiraSettings::setCandidateOrientation(orientation);
}

// No file of Fcitx's own is read: the shared settings are the source, so a reload refills the page
// and the ticks.
void KolmiraEngine::reloadConfig() {
    getConfig();
    updateActions();
}

fcitx::AddonInstance* KolmiraEngineFactory::create(fcitx::AddonManager* manager) {
    return new KolmiraEngine(manager->instance());
}

}  // namespace kolmira

FCITX_ADDON_FACTORY(kolmira::KolmiraEngineFactory);
