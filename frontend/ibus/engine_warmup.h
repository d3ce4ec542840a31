// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the engine's process-wide tables (word automata, suffix,
// autocorrect and emoji tables) on a background thread while the process
// registers with ibus-daemon, so neither the first engine object nor the
// first key pays for them. The tables are built once per process whoever
// asks first; a thread that asks meanwhile waits for them.
#pragma once

#include <thread>

namespace kolmira {

class EngineWarmup {
public:
    EngineWarmup();
    ~EngineWarmup();
    EngineWarmup(const EngineWarmup&) = delete;
    EngineWarmup& operator=(const EngineWarmup&) = delete;

private:
    std::thread thread_;
};

}  // namespace kolmira
