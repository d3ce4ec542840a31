// SPDX-License-Identifier: GPL-3.0-or-later
// kolmira bijoy: Unicode Bengali text to the legacy Bijoy (ANSI) encoding.
#include "command.h"
#include "text_io.h"

#include "engine/base/utf8.h"
#include "engine/bijoy/bijoy2000.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns Unicode Bengali into Bijoy text, or into a list of that text's code points. Setup ties the
// options to a shared struct, parsing fills it, and only then does the callback start the
// conversion, which hands each piece of text to render.
struct BijoyOptions {
    std::vector<std::string> text;
    bool codes = false;
};

// "U+0077 U+004B": the code points of a text, for fonts nobody has installed.
std::string code_points(std::string_view text) {
    std::string out;
    // The loop has no step of its own: decode_next moves pos past the character it reads.
    for (std::size_t pos = 0; pos < text.size();) {
        // "U+", at most eight hex digits and the terminator take 11 bytes. Short values are padded
        // to four digits, so 0x77 prints as U+0077.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "U+%04X",
                      static_cast<unsigned>(zorel::utf8::decode_next(text, pos)));
        if (!out.empty()) out += ' ';
        out += buffer;
    }
    return out;
}

std::string render(std::string_view text, bool codes) {
    const std::string bijoy = zorel::unicode_to_bijoy(text);
    return codes ? code_points(bijoy) : bijoy;
}

void run_bijoy(const BijoyOptions& options) {
    kolmira::cli::convert_text_or_lines(
        "bijoy", options.text, [&](std::string_view text) { return render(text, options.codes); });
}

void setup_bijoy(CLI::App& app) {
    // Parsing writes into this struct after setup has returned; the copy held by the callback
    // keeps it alive until then.
    auto options = std::make_shared<BijoyOptions>();
    auto* command = app.add_subcommand(
        "bijoy",
        "Convert Unicode Bengali text to the Bijoy (ANSI) encoding. Without TEXT, "
        "standard input is converted line by line.");
    command->add_option("text", options->text, "Bengali text; the pieces are joined by spaces");
    command->add_flag("--codes", options->codes,
                      "Print the code points of the result (U+0077 U+004B) instead");
    command->callback([options] { run_bijoy(*options); });
}

}  // namespace

KOLMIRA_REGISTER_COMMAND("bijoy", setup_bijoy);
