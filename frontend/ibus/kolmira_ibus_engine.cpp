// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/ibus/kolmira_ibus_engine.h"

#include "frontend/controller/kolmira_input_controller.h"
#include "frontend/ibus/glib_main_queue.h"
#include "frontend/ibus/ibus_key_event.h"
#include "frontend/ibus/ibus_lookup_table.h"
#include "frontend/ibus/ibus_text_client.h"
#include "frontend/input/input_server.h"
#include "frontend/window/offscreen_window_system.h"
#include "frontend/window/pango_text_measurer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kolmira {

namespace {

// The companion's identifier, as the log line names it.
constexpr const char* mainAppBundleID = "org.kolmira.spell";

constexpr const char* phoneticOnlyProperty = "kolmira.phonetic-only";
constexpr const char* casualTypingProperty = "kolmira.casual-typing";
constexpr const char* verticalProperty = "kolmira.vertical";
constexpr const char* settingsProperty = "kolmira.settings";

class EngineState;

// What every engine object of the process shares.
class EngineHost {
public:
    static EngineHost& instance() {
        static EngineHost* host = new EngineHost;  // lives as long as the process
        return *host;
    }

    InputServer& server() { return server_; }
    IBusPropList* properties() { return properties_; }

    void add(EngineState* state) { engines_.push_back(state); }
    void remove(EngineState* state) { std::erase(engines_, state); }
    // Every engine's menu, preedit and candidates after the settings changed.
    void updateProperties();
    static void reportCorruptSettings();
    void refreshAll();

private:
    EngineHost();
    IBusProperty* toggle(const char* key, const char* label);

    std::shared_ptr<WindowSystem> windowSystem_;
    InputServer server_;
    IBusPropList* properties_ = nullptr;
    IBusProperty* phoneticOnly_ = nullptr;
    IBusProperty* casualTyping_ = nullptr;
    IBusProperty* vertical_ = nullptr;
    std::vector<EngineState*> engines_;
};

// The per-context part of an engine object.
class EngineState {
public:
    explicit EngineState(IBusEngine* engine)
        : engine_(engine),
          client_(engine),
          controller_(static_cast<KolmiraInputController&>(EngineHost::instance().server().connect(client_))) {
        EngineHost::instance().add(this);
    }
    ~EngineState() {
        EngineHost::instance().remove(this);
        EngineHost::instance().server().disconnect(client_);
    }

    IBusEngine* engine() const { return engine_; }
    IBusTextClient& client() { return client_; }
    KolmiraInputController& controller() { return controller_; }

    // Passwords and other private fields: nothing is composed or learnt.
    bool privateField() const {
        guint purpose = 0, hints = 0;
        ibus_engine_get_content_type(engine_, &purpose, &hints);
        return purpose == IBUS_INPUT_PURPOSE_PASSWORD || purpose == IBUS_INPUT_PURPOSE_PIN ||
               (hints & IBUS_INPUT_HINT_PRIVATE);
    }

    // Brings the lookup table and the auxiliary text up to date with the
    // controller's panel; what the client already shows is not sent again.
    void sync() {
        CandidatePanel* panel = controller_.candidatePanel();
        std::string aux;
        // A client without a preedit of its own sees the word here.
        if (!client_.drawsPreedit()) aux = client_.markedText();
        std::optional<LookupPage> page;
        if (panel && panel->isVisible()) {
            page = lookupPageOf(panel->model());
            const std::string& hint = panel->model().auxiliaryText();
            if (page && !hint.empty()) aux = aux.empty() ? hint : aux + "  " + hint;
        }
        if (page) {
            if (stale_ || page != shownPage_) ibus_engine_update_lookup_table(engine_, lookupTableFor(*page), TRUE);
        } else if (stale_ || shownPage_) {
            ibus_engine_hide_lookup_table(engine_);
        }
        shownPage_ = std::move(page);
        if (!aux.empty()) {
            if (stale_ || aux != shownAux_)
                ibus_engine_update_auxiliary_text(engine_, ibus_text_new_from_string(aux.c_str()), TRUE);
        } else if (stale_ || !shownAux_.empty()) {
            ibus_engine_hide_auxiliary_text(engine_);
        }
        shownAux_ = std::move(aux);
        stale_ = false;
    }

    // What the client shows is no longer known (its capabilities changed):
    // the next sync sends the table and the auxiliary text, or hides them.
    void forgetShown() { stale_ = true; }

    // After a settings change: a rebuilt engine without a word drops its
    // preedit too.
    void refresh() {
        if (!controller_.composing() && !client_.markedText().empty())
            client_.setMarkedText(AttributedText{}, TextRange{0, 0}, replacementNotFound);
        sync();
    }

    // The daemon commits the preedit shown when the context loses focus,
    // the engine or is reset; the controller's own commit then only records
    // the choice and ends the word.
    void finishWord() {
        client_.setInsertSuppressed(!client_.markedText().empty());
        if (privateField()) controller_.finishPrivately(&client_);  // never learnt
        controller_.deactivateServer(&client_);
        client_.setInsertSuppressed(false);
        controller_.activateServer(&client_);
    }

    void dropWord() {
        if (!controller_.composing()) return;
        KeyEvent escape = KeyEvent::named(Key::escape);
        controller_.handleEvent(&escape, &client_);
    }

private:
    IBusEngine* engine_;
    IBusTextClient client_;
    KolmiraInputController& controller_;
    std::optional<LookupPage> shownPage_;
    std::string shownAux_;  // empty when hidden
    bool stale_ = false;
};

// The daemon's panel draws the lookup table, so the controller's panel only
// cuts pages by measured width: its window keeps no view tree, and nothing
// is laid out on a key. One huge screen keeps every caret rectangle valid.
class ContentlessPanelWindow final : public OffscreenPanelWindow {
public:
    using OffscreenPanelWindow::OffscreenPanelWindow;
    void setContentView(std::shared_ptr<PanelContent>) override {}
};

class IBusWindowSystem final : public OffscreenWindowSystem {
public:
    IBusWindowSystem()
        : OffscreenWindowSystem({Screen{screenFrame(), screenFrame()}}, std::make_shared<PangoTextMeasurer>()) {}
    std::unique_ptr<PanelWindow> createPanelWindow(Rect contentRect) override {
        return std::make_unique<ContentlessPanelWindow>(contentRect);
    }

private:
    static Rect screenFrame() { return {0, 0, IBusTextClient::screenHeight, IBusTextClient::screenHeight}; }
};

EngineHost::EngineHost()
    : windowSystem_(std::make_shared<IBusWindowSystem>()),
      server_("org.kolmira.inputmethod.Kolmira_Connection",
              // Applications get commits and the keys left to them by separate
              // paths, and their toolkits queue a left key again behind the
              // commits arriving meanwhile: a space left to them can land after
              // the next word. Space thus goes with the word.
              KolmiraInputController::factory(ControllerEnvironment{
                  windowSystem_,
                  nullptr,
                  {},
                  [](const std::string& message) { g_message("Kolmira: %s", message.c_str()); },
                  true})) {
    GLibMainQueue::instance();
    properties_ = IBUS_PROP_LIST(g_object_ref_sink(ibus_prop_list_new()));
    phoneticOnly_ = toggle(phoneticOnlyProperty, "Phonetic only mode");
    casualTyping_ = toggle(casualTypingProperty, "Casual typing");
    vertical_ = toggle(verticalProperty, "Vertical candidates");
    // Further switches of the shared settings go here, in menu order.
    ibus_prop_list_append(properties_,
                          ibus_property_new(settingsProperty, PROP_TYPE_NORMAL,
                                            ibus_text_new_from_static_string("Kolmira settings…"), nullptr,
                                            nullptr, TRUE, TRUE, PROP_STATE_UNCHECKED, nullptr));
    reportCorruptSettings();
    updateProperties();
    // Fonts are found and loaded on the first measurement: do it once the
    // daemon has its engine, before the first key needs a candidate list.
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer measurer) {
            auto* m = static_cast<const TextMeasurer*>(measurer);
            m->size("আমি ami 1", CandidateModel::textFont());
            m->size("1", CandidateModel::numberFont());
            return G_SOURCE_REMOVE;
        },
        const_cast<TextMeasurer*>(windowSystem_->textMeasurer().get()), nullptr);
    // Controllers rebuild their engines themselves; the menu follows here.
    // The controllers' own handlers run after this one, so the panels are
    // brought up to date from the queue, once every engine was rebuilt.
    KolmiraSettings::observeChanges([this] {
        reportCorruptSettings();
        updateProperties();
        mainQueue().post([this] { refreshAll(); });
    });
}

IBusProperty* EngineHost::toggle(const char* key, const char* label) {
    IBusProperty* property = ibus_property_new(key, PROP_TYPE_TOGGLE, ibus_text_new_from_static_string(label),
                                               nullptr, nullptr, TRUE, TRUE, PROP_STATE_UNCHECKED, nullptr);
    ibus_prop_list_append(properties_, property);  // the list holds it
    return property;
}

void EngineHost::updateProperties() {
    auto state = [](bool on) { return on ? PROP_STATE_CHECKED : PROP_STATE_UNCHECKED; };
    ibus_property_set_state(phoneticOnly_, state(KolmiraSettings::phoneticOnlyMode()));
    ibus_property_set_state(casualTyping_, state(KolmiraSettings::casualTyping()));
    ibus_property_set_state(vertical_,
                            state(KolmiraSettings::candidateOrientation() == CandidateOrientation::vertical));
    for (EngineState* e : engines_) {
        ibus_engine_update_property(e->engine(), phoneticOnly_);
        ibus_engine_update_property(e->engine(), casualTyping_);
        ibus_engine_update_property(e->engine(), vertical_);
    }
}

void EngineHost::reportCorruptSettings() {
    // Each problem once per process, however often the settings change.
    static std::set<std::string> told;
    for (const auto& problem : KolmiraSettings::readProblems())
        if (told.insert(problem).second) g_message("Kolmira: %s", problem.c_str());
}

void EngineHost::refreshAll() {
    for (EngineState* e : engines_) e->refresh();
}

}  // namespace

}  // namespace kolmira

// The GObject type. Its instance holds the C++ state behind a pointer.
struct KolmiraIBusEngine {
    IBusEngine parent;
    kolmira::EngineState* state;
};
struct KolmiraIBusEngineClass {
    IBusEngineClass parent;
};

G_DEFINE_TYPE(KolmiraIBusEngine, kolmira_ibus_engine, IBUS_TYPE_ENGINE)

namespace kolmira {

namespace {

EngineState& stateOf(IBusEngine* engine) { return *reinterpret_cast<KolmiraIBusEngine*>(engine)->state; }

gboolean processKeyEvent(IBusEngine* engine, guint keyval, guint, guint modifiers) {
    EngineState& state = stateOf(engine);
    if (state.privateField()) {
        // A word begun before the field turned private is ended first, as
        // shown, and never learnt.
        if (state.controller().composing()) {
            state.controller().finishPrivately(&state.client());
            state.sync();
        }
        return FALSE;
    }
    auto event = translateIBusKey(keyval, modifiers);
    if (!event) return FALSE;
    bool consumed = state.controller().handleEvent(&*event, &state.client());
    state.sync();
    return consumed;
}

void focusIn(IBusEngine* engine) {
    EngineState& state = stateOf(engine);
    ibus_engine_register_properties(engine, EngineHost::instance().properties());
    // Focus moved here straight from a context that never lost it: the
    // daemon cleared that context's preedit, and its word cannot reach it
    // any more. It must not run on into this context's text.
    if (state.controller().composing()) {
        g_message("Kolmira: a word in progress was dropped: its input context lost the engine without focus-out");
        state.dropWord();
    }
    state.controller().activateServer(&state.client());
    state.sync();
}

// Focus-out and switching engines: the daemon has committed the preedit
// (the highlighted candidate) to the context it belonged to.
void deactivate(IBusEngine* engine) {
    EngineState& state = stateOf(engine);
    state.finishWord();
    state.sync();
}

// The client moved the caret (a click, a programmatic edit): the daemon
// commits the preedit shown (the highlighted candidate), so the word ends
// here as on focus-out.
void reset(IBusEngine* engine) {
    EngineState& state = stateOf(engine);
    state.finishWord();
    state.sync();
}

void pageStep(IBusEngine* engine, int delta) {
    EngineState& state = stateOf(engine);
    if (CandidatePanel* panel = state.controller().candidatePanel(); panel && panel->onPageStep)
        panel->onPageStep(delta);
    state.sync();
}

void pageUp(IBusEngine* engine) { pageStep(engine, -1); }
void pageDown(IBusEngine* engine) { pageStep(engine, +1); }

// `index` counts from the top of the page shown.
void candidateClicked(IBusEngine* engine, guint index, guint, guint) {
    EngineState& state = stateOf(engine);
    CandidatePanel* panel = state.controller().candidatePanel();
    if (!panel || !panel->isVisible() || !panel->onCandidateSelected) return;
    IndexRange range = panel->visiblePageRange();
    if (index >= static_cast<guint>(std::max(range.upper - range.lower, 0))) {
        g_message("Kolmira: candidate click %u outside the page ignored", index);
        return;
    }
    panel->onCandidateSelected(range.lower + static_cast<int>(index));
    state.sync();
}

void propertyActivate(IBusEngine*, const gchar* name, guint propState) {
    bool on = propState == PROP_STATE_CHECKED;
    if (g_strcmp0(name, phoneticOnlyProperty) == 0) {
        KolmiraSettings::setPhoneticOnlyMode(on);
    } else if (g_strcmp0(name, casualTypingProperty) == 0) {
        KolmiraSettings::setCasualTyping(on);
    } else if (g_strcmp0(name, verticalProperty) == 0) {
        KolmiraSettings::setCandidateOrientation(on ? CandidateOrientation::vertical
                                                    : CandidateOrientation::horizontal);
    } else if (g_strcmp0(name, settingsProperty) == 0) {
        openIBusSettings();
    } else {
        g_message("Kolmira: unknown property \"%s\" ignored", name ? name : "(null)");
    }
}

void setCapabilities(IBusEngine* engine, guint capabilities) {
    engine->client_capabilities = capabilities;
    EngineState& state = stateOf(engine);
    state.client().showPreedit();
    state.forgetShown();
    state.sync();
}

void destroy(IBusObject* object) {
    auto* self = reinterpret_cast<KolmiraIBusEngine*>(object);
    // The client is gone: its word goes with it.
    delete self->state;
    self->state = nullptr;
    IBUS_OBJECT_CLASS(kolmira_ibus_engine_parent_class)->destroy(object);
}

}  // namespace

}  // namespace kolmira

static void kolmira_ibus_engine_init(KolmiraIBusEngine* self) {
    kolmira::EngineHost::instance();
    self->state = new kolmira::EngineState(IBUS_ENGINE(self));
}

static void kolmira_ibus_engine_class_init(KolmiraIBusEngineClass* klass) {
    using namespace kolmira;
    IBUS_OBJECT_CLASS(klass)->destroy = destroy;
    IBusEngineClass* engine = IBUS_ENGINE_CLASS(klass);
    engine->process_key_event = processKeyEvent;
    engine->focus_in = focusIn;
    engine->focus_out = deactivate;
    engine->disable = deactivate;
    engine->reset = reset;
    engine->page_up = pageUp;
    engine->page_down = pageDown;
    engine->candidate_clicked = candidateClicked;
    engine->property_activate = propertyActivate;
    engine->set_capabilities = setCapabilities;
}

namespace kolmira {

GType ibusEngineType() { return kolmira_ibus_engine_get_type(); }

std::string ibusSetupProgram() {
    if (const char* path = std::getenv("KOLMIRA_IBUS_SETUP"); path && *path) return path;
    return KOLMIRA_IBUS_SETUP;
}

bool openIBusSettings() {
    std::string program = ibusSetupProgram();
    if (access(program.c_str(), X_OK) == 0) {
        gchar* argv[] = {program.data(), nullptr};
        GError* error = nullptr;
        if (g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) return true;
        g_message("Kolmira: cannot start %s: %s", program.c_str(), error->message);
        g_error_free(error);
    }
    g_message("Kolmira IME: main app (%s) not found to open", mainAppBundleID);
    return false;
}

}  // namespace kolmira
