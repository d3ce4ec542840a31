// SPDX-License-Identifier: GPL-3.0-or-later
// Subcommands of the kolmira program register themselves here, one source
// file each, so that adding a command never touches main.cpp.
#pragma once

#include "app/base/utf8.h"

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace kolmira::cli {

// Adds one subcommand (and its callback) to the application.
using CommandSetup = void (*)(CLI::App& app);

struct CommandEntry {
    std::string_view name;
    CommandSetup setup;
};

std::vector<CommandEntry>& command_registry();

struct CommandRegistration {
    CommandRegistration(std::string_view name, CommandSetup setup) {
        command_registry().push_back({name, setup});
    }
};

// Checks a path option: the engine keeps its paths as UTF-8, so another
// one is refused when the command line is read, before anything starts.
inline CLI::Validator utf8_path() {
    return CLI::Validator(
        [](std::string& path) {
            return kolmira::isValidUtf8(path) ? std::string()
                                              : std::string("the path is not valid UTF-8");
        },
        "UTF-8");
}

// A command's callback ends the program with this status by throwing it.
struct ExitStatus {
    int code;
};

}  // namespace kolmira::cli

#define KOLMIRA_REGISTER_COMMAND(name, setup) \
    static const ::kolmira::cli::CommandRegistration kolmira_command_##setup{name, setup}
