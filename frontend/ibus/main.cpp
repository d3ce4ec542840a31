// SPDX-License-Identifier: GPL-3.0-or-later
// The IBus engine process. ibus-daemon starts it with --ibus from the
// component file; then it owns the component's bus name. Started by hand
// (or by a test) without --ibus, it registers the component itself.
#include "frontend/controller/engine_preload.h"
#include "frontend/ibus/kolmira_ibus_engine.h"

#include <ibus.h>

#include <cstring>

namespace {

constexpr const char* componentName = "org.freedesktop.IBus.Kolmira";
constexpr const char* buildId = KOLMIRA_BUILD_ID;

void quit(IBusBus*, gpointer) { ibus_quit(); }

IBusComponent* describeComponent() {
    IBusComponent* component = ibus_component_new(componentName, "Kolmira input method", PROJECT_VERSION_STRING,
                                                  "GPL", "Kolmira team", "https://example.invalid/kolmira", "",
                                                  "kolmira");
    ibus_component_add_engine(
        component, ibus_engine_desc_new_varargs("name", "kolmira", "longname", "Kolmira", "description",
                                                "Bengali phonetic input", "language", "bn", "layout", "us",
                                                "symbol", "\u0995", "icon", "kolmira", "setup",
                                                kolmira::ibusSetupProgram().c_str(), nullptr));
    return component;
}

}  // namespace

int main(int argc, char** argv) {
    bool startedByDaemon = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ibus") == 0 || std::strcmp(argv[i], "-i") == 0) {
            startedByDaemon = true;
        } else {
            g_printerr("usage: %s [--ibus]\n", argv[0]);
            return 2;
        }
    }
    g_message("Kolmira: starting build-%s", buildId);
    // The controllers' environment: the default user directory.
    kolmira::EnginePreload preload(kolmira::ControllerEnvironment{});

    ibus_init();
    IBusBus* bus = ibus_bus_new();
    if (!ibus_bus_is_connected(bus)) {
        g_printerr("Kolmira: no ibus-daemon to connect to\n");
        g_object_unref(bus);
        return 1;
    }
    g_signal_connect(bus, "disconnected", G_CALLBACK(quit), nullptr);  // exit with the daemon

    IBusFactory* factory = ibus_factory_new(ibus_bus_get_connection(bus));
    ibus_factory_add_engine(factory, "kolmira", kolmira::ibusEngineType());
    if (startedByDaemon) {
        ibus_bus_request_name(bus, componentName, 0);
    } else {
        IBusComponent* component = IBUS_COMPONENT(g_object_ref_sink(describeComponent()));
        ibus_bus_register_component(bus, component);
        g_object_unref(component);
    }
    ibus_main();
    g_object_unref(factory);
    g_object_unref(bus);
    return 0;
}
