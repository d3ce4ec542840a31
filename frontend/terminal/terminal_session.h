// SPDX-License-Identifier: GPL-3.0-or-later
// `kolmira type`: typing Bengali in a terminal. The terminal is the client
// of one input controller; its keys become key events, the screen shows
// the document, the composing word and the candidate bar, and a settings
// change made elsewhere rebuilds the engine at once.
#pragma once

#include <string>

namespace kolmira {

struct TerminalSessionOptions {
    int terminalFd = -1;      // read keys from and draw on this terminal
    std::string userDataDir;  // empty: the default user data directory
    std::string spellingModelFile;  // empty: the installed spelling model
};

struct TerminalSessionResult {
    int status = 0;    // 0 after Ctrl-D, 130 after Ctrl-C
    std::string text;  // the committed text
};

// Runs until Ctrl-D (or the end of input) or Ctrl-C; restores the terminal.
TerminalSessionResult runTerminalSession(const TerminalSessionOptions& options);

}  // namespace kolmira
