// SPDX-License-Identifier: GPL-3.0-or-later
// Kolmira as an IBus engine. The daemon asks the engine process's factory
// for one engine object per input context; each gets its own
// `KolmiraInputController` from the process's input server, behind a
// text-client adapter. The engine translates key events, mirrors the
// controller's candidate panel into IBus's lookup table, commits the word
// when the context loses focus or the engine, keeps the property menu in
// step with the shared settings and stays out of password fields.
#pragma once

#include <ibus.h>

#include <string>

namespace kolmira {

// The engine's GType; registers the type and makes the process's shared
// state (input server, properties, settings watch) on first use.
GType ibusEngineType();

// Opens the settings window: false (and the log line) when it is missing.
bool openIBusSettings();

// Where the settings window is looked for: $KOLMIRA_IBUS_SETUP, else the
// installed program.
std::string ibusSetupProgram();

}  // namespace kolmira
