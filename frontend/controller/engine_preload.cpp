// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/controller/engine_preload.h"

#include <utility>

namespace kolmira {

// Builds the engine configuration on the calling thread, hands it to a worker that preloads the
// engine, and joins that worker on destruction.
EnginePreload::EnginePreload(const ControllerEnvironment& environment)
    : thread_([config = KolmiraInputController::engineConfigFor(environment)] {
          zorel_engine_preload(config.get());
      }) {}

EnginePreload::~EnginePreload() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace kolmira
