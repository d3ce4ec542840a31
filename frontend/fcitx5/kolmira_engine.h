// SPDX-License-Identifier: GPL-3.0-or-later
// Kolmira as a Fcitx5 input-method engine. Fcitx makes one input context
// per client; each gets its own `KolmiraInputController` from the input
// server, behind a text-client adapter. The engine translates key events,
// mirrors the controller's candidate panel into Fcitx's candidate list,
// commits the word when the client loses the input method, keeps the
// status-area menu and the configuration page in step with the shared
// settings, and stays out of password fields.
#pragma once

#include "frontend/controller/engine_preload.h"
#include "frontend/controller/kolmira_input_controller.h"
#include "frontend/fcitx5/fcitx_text_client.h"
#include "frontend/fcitx5/kolmira_config.h"
#include "frontend/input/input_server.h"

#include <fcitx/action.h>
#include <fcitx/addonfactory.h>
#include <fcitx/addoninstance.h>
#include <fcitx/addonmanager.h>
#include <fcitx/inputcontextproperty.h>
#include <fcitx/inputmethodengine.h>
#include <fcitx/instance.h>
#include <fcitx/menu.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kolmira {

class KolmiraEngine final : public fcitx::InputMethodEngineV2 {
public:
    static constexpr const char* buildId = KOLMIRA_BUILD_ID;

    explicit KolmiraEngine(fcitx::Instance* instance);
    ~KolmiraEngine() override;

    void keyEvent(const fcitx::InputMethodEntry& entry, fcitx::KeyEvent& keyEvent) override;
    void activate(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) override;
    void deactivate(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) override;
    void reset(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) override;

    const fcitx::Configuration* getConfig() const override;
    void setConfig(const fcitx::RawConfig& config) override;
    void reloadConfig() override;

    // The controller of a context (made on first use).
    KolmiraInputController& controllerFor(fcitx::InputContext* ic);
    // Opens the companion: Fcitx's configuration tool on Kolmira's page.
    // False (and the log line) when no such program is installed.
    bool openSettings();

    fcitx::SimpleAction& phoneticOnlyAction() { return phoneticOnlyAction_; }
    fcitx::SimpleAction& casualTypingAction() { return casualTypingAction_; }
    fcitx::SimpleAction& verticalAction() { return verticalAction_; }
    fcitx::SimpleAction& settingsAction() { return settingsAction_; }
    fcitx::SimpleAction& menuAction() { return menuAction_; }

private:
    class State;

    State& stateFor(fcitx::InputContext* ic);
    // Brings Fcitx's input panel up to date with the controller's panel.
    void syncPanel(State& state);
    void updateActions();
    // Every context's preedit and candidates after the settings changed.
    void refreshAll();
    void setupActions();
    // Tells the user that choices cannot be saved: the log, and a
    // notification when Fcitx's notifications addon is there.
    void tellUnsaveable(const std::string& message);
    FCITX_ADDON_DEPENDENCY_LOADER(notifications, instance_->addonManager());

    fcitx::Instance* instance_;
    std::shared_ptr<WindowSystem> windowSystem_;
    InputServer server_;
    // Loads the engine's tables while Fcitx starts its other addons.
    EnginePreload preload_;
    mutable KolmiraConfig config_;
    std::optional<KolmiraSettings::ObserverToken> settingsObserver_;

    fcitx::SimpleAction menuAction_;
    fcitx::Menu menu_;
    fcitx::SimpleAction phoneticOnlyAction_;
    fcitx::SimpleAction casualTypingAction_;
    fcitx::SimpleAction verticalAction_;
    fcitx::SimpleAction settingsAction_;

    // Last member: its properties (and their controllers) go first.
    fcitx::FactoryFor<State> factory_;
};

class KolmiraEngineFactory final : public fcitx::AddonFactory {
public:
    fcitx::AddonInstance* create(fcitx::AddonManager* manager) override;
};

}  // namespace kolmira
