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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kolmira: type Bengali with Roman letters", "kolmira"};
    app.set_version_flag("--version", std::string("kolmira ") + KOLMIRA_BUILD_ID);
    app.require_subcommand(0, 1);
    auto& registry = kolmira::cli::command_registry();
    std::sort(registry.begin(), registry.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& entry : registry) entry.setup(app);

    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        const char* fallback = isatty(STDIN_FILENO) && has_command("type") ? "type" : "convert";
        if (has_command(fallback)) args.emplace_back(fallback);
    }
    std::reverse(args.begin(), args.end());  // CLI11 takes them last-first
    try {
        app.parse(args);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "kolmira: " << e.what() << " (see kolmira --help)\n";
        return 2;
    } catch (const kolmira::cli::ExitStatus& status) {
        return status.code;
    }
    return 0;
}
