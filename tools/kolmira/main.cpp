// SPDX-License-Identifier: GPL-3.0-or-later
// kolmira: the command-line program. Without a subcommand it types
// interactively when standard input is a terminal, else it converts
// standard input.
#include "command.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>

namespace kolmira::cli {

std::vector<CommandEntry>& command_registry() {
    static std::vector<CommandEntry> registry;
    return registry;
}

}  // namespace kolmira::cli

namespace {

bool has_command(std::string_view name) {
    const auto& registry = kolmira::cli::command_registry();
    return std::any_of(registry.begin(), registry.end(),
                       [&](const auto& entry) { return entry.name == name; });
}

std::string command_path(const CLI::App* command) {
    std::string path;
    for (; command; command = command->get_parent()) path = command->get_name() + (path.empty() ? "" : " ") + path;
    return path;
}

// What went wrong when a command needs a subcommand: the word given in its
// place is none, or there was no word at all. Empty when neither, so that
// CLI11's own message stands.
std::string subcommand_problem(CLI::App& app, const std::vector<std::string>& args) {
    CLI::App* current = &app;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") break;
        if (arg.size() > 1 && arg[0] == '-') {
            // Step over an option's value given as the next word.
            const std::string name = arg.substr(0, arg.find('='));
            const CLI::Option* option = current->get_option_no_throw(name);
            if (option && arg.find('=') == std::string::npos && option->get_items_expected_min() > 0) ++i;
            continue;
        }
        const auto subcommands = current->get_subcommands({});
        const auto sub = std::find_if(subcommands.begin(), subcommands.end(),
                                      [&](const CLI::App* command) { return command->check_name(arg); });
        if (sub != subcommands.end()) {
            current = *sub;
            continue;
        }
        if (subcommands.empty()) return {};
        if (current != &app && current->get_require_subcommand_min() == 0) return {};
        return "unknown subcommand '" + arg + "' (see " + command_path(current) + " --help)";
    }
    if (current->get_require_subcommand_min() > 0)
        return command_path(current) + " needs a subcommand (see " + command_path(current) + " --help)";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kolmira: type Bengali with Roman letters", "kolmira"};
    app.set_version_flag("--version", std::string("kolmira ") + KOLMIRA_BUILD_ID);
    app.require_subcommand(0, 1);
    auto& registry = kolmira::cli::command_registry();
    std::sort(registry.begin(), registry.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& entry : registry) entry.setup(app);

    std::vector<std::string> given(argv + 1, argv + argc);
    if (given.empty()) {
        const char* fallback = isatty(STDIN_FILENO) && has_command("type") ? "type" : "convert";
        if (has_command(fallback)) given.emplace_back(fallback);
    }
    std::vector<std::string> args(given.rbegin(), given.rend());  // CLI11 takes them last-first
    try {
        app.parse(args);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string message = e.what();
        if (dynamic_cast<const CLI::RequiredError*>(&e) || dynamic_cast<const CLI::ExtrasError*>(&e)) {
            if (std::string problem = subcommand_problem(app, given); !problem.empty()) message = problem;
        }
        // A message with its own hint gets no second one.
        if (message.find("(see ") == std::string::npos) message += " (see kolmira --help)";
        std::cerr << "kolmira: " << message << '\n';
        return 2;
    } catch (const kolmira::cli::ExitStatus& status) {
        return status.code;
    }
    return 0;
}
