// SPDX-License-Identifier: GPL-3.0-or-later
// Loads what every controller's engine shares (the built-in tables and the
// user's tables) on a background thread while the front end starts, so
// that neither the first input context nor its first key pays for them. A
// controller made meanwhile waits for the part it needs.
#pragma once

#include "frontend/controller/kolmira_input_controller.h"

#include <thread>

namespace kolmira {

class EnginePreload {
public:
    // The configuration is made here, on the calling thread, from the
    // current settings, as a controller of `environment` makes it.
    explicit EnginePreload(const ControllerEnvironment& environment);
    ~EnginePreload();
    EnginePreload(const EnginePreload&) = delete;
    EnginePreload& operator=(const EnginePreload&) = delete;

private:
    std::thread thread_;
};

}  // namespace kolmira
