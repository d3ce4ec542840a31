// SPDX-License-Identifier: GPL-3.0-or-later
// kolmira type: type Bengali interactively in the terminal; Ctrl-D prints
// the text to standard output, a hangup keeps it in a recovery file.
#include "command.h"

#include "data_location.h"
#include "frontend/terminal/terminal_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

struct TypeOptions {
    std::string userDir;
};

void runType(const TypeOptions& options) {
    // Keys and drawing go to the terminal even when standard output is a
    // file or a pipe: the text is printed there at the end.
    int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0 && isatty(STDIN_FILENO)) fd = dup(STDIN_FILENO);
    if (fd < 0) {
        std::cerr << "kolmira type: needs a terminal (try: kolmira convert)\n";
        throw kolmira::cli::ExitStatus{1};
    }
    kolmira::TerminalSessionOptions session{fd, options.userDir, {},
                                            kolmira::cli::data_location().spelling_model.string()};
    kolmira::TerminalSessionResult result;
    try {
        result = kolmira::runTerminalSession(session);
    } catch (const std::exception& e) {
        close(fd);
        std::cerr << "kolmira type: " << e.what() << '\n';
        throw kolmira::cli::ExitStatus{1};
    }
    close(fd);
    if (!result.message.empty()) std::cerr << "kolmira type: " << result.message << '\n';
    if (result.status != 0) throw kolmira::cli::ExitStatus{result.status};
    std::cout << result.text;
    if (!result.text.empty() && result.text.back() != '\n') std::cout << '\n';
    std::cout.flush();
    if (!std::cout) throw kolmira::cli::ExitStatus{1};
}

void setup_type(CLI::App& app) {
    auto options = std::make_shared<TypeOptions>();
    auto* type = app.add_subcommand(
        "type",
        "Type Bengali in the terminal; Ctrl-D prints the text. When the terminal "
        "closes, the text is kept in $XDG_STATE_HOME/kolmira");
    type->add_option("--user-dir", options->userDir,
                     "Where your choices are remembered (default: $XDG_DATA_HOME/kolmira)")
        ->check(CLI::ExistingDirectory)
        ->check(kolmira::cli::utf8_path());
    type->callback([options] { runType(*options); });
}

}  // namespace

KOLMIRA_REGISTER_COMMAND("type", setup_type);
