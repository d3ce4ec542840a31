// SPDX-License-Identifier: GPL-3.0-or-later
// `kolmira type`: typing Bengali in a terminal. The terminal is the client
// of one input controller; its keys become key events, the screen shows
// the document, the composing word and the candidate bar, and a settings
// change made elsewhere rebuilds the engine at once.
#pragma once

#include <filesystem>
#include <string>

namespace kolmira {

struct TerminalSessionOptions {
    int terminalFd = -1;      // read keys from and draw on this terminal
    std::string userDataDir;  // empty: the default user data directory
    // Where the text goes when the terminal hangs up or a signal ends the
    // session; empty: recoveryDirectory().
    std::filesystem::path recoveryDir;
    std::string spellingModelFile;  // empty: the installed spelling model
};

struct TerminalSessionResult {
    // 0 after Ctrl-D, 130 after Ctrl-C (confirmed when there was text),
    // 128 + the signal after a hangup (the terminal gone) or a termination.
    int status = 0;
    std::string text;     // the committed text, after Ctrl-D
    std::string message;  // where the text was kept, or why it could not be
};

// Runs until Ctrl-D, Ctrl-C, a hangup or a termination signal (SIGHUP,
// SIGTERM, SIGINT); restores the terminal. After a hangup or a signal the
// text, with the word being composed, is saved in the recovery directory.
TerminalSessionResult runTerminalSession(const TerminalSessionOptions& options);

}  // namespace kolmira
