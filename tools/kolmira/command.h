// SPDX-License-Identifier: GPL-3.0-or-later
// Subcommands of the kolmira program register themselves here, one source
// file each, so that adding a command never touches main.cpp.
#pragma once

#include <CLI/CLI.hpp>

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

// A command's callback ends the program with this status by throwing it.
struct ExitStatus {
    int code;
};

}  // namespace kolmira::cli

#define KOLMIRA_REGISTER_COMMAND(name, setup) \
    static const ::kolmira::cli::CommandRegistration kolmira_command_##setup{name, setup}
