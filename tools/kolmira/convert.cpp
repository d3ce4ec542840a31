// SPDX-License-Identifier: GPL-3.0-or-later
// kolmira convert: phonetic transliteration of whole texts, word by word,
// exactly as typing each word and taking its plain conversion would give;
// with casual typing on (the shared setting, unless --no-casual), each word
// becomes the first candidate casual typing offers for it.
#include "command.h"
#include "text_io.h"

#include "app/settings/kolmira_settings.h"
#include "engine/interface/text_conversion.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct ConvertOptions {
    std::vector<std::string> text;
    bool straight_quotes = false;
    bool raw = false;
    bool no_casual = false;
};

void run_convert(const ConvertOptions& options) {
    zorel::TextConversionOptions conversion;
    conversion.raw = options.raw;
    conversion.smart_quotes = !options.straight_quotes;
    conversion.casual = !options.no_casual && kolmira::KolmiraSettings::casualTyping();
    // One converter for the whole run, so that every line shares the words
    // converted before.
    zorel::TextConverter converter(conversion);
    kolmira::cli::convert_text_or_lines(
        "convert", options.text, [&](std::string_view text) { return converter.convert(text); });
}

void setup_convert(CLI::App& app) {
    auto options = std::make_shared<ConvertOptions>();
    auto* command = app.add_subcommand(
        "convert",
        "Convert Roman text to Bengali script by the phonetic scheme, word by word. "
        "Without TEXT, standard input is converted line by line; spaces and line "
        "breaks are kept.");
    command->add_option("text", options->text, "Roman text; the words are joined by spaces");
    command->add_flag("--straight-quotes", options->straight_quotes,
                      "Keep straight quotes instead of typographic ones");
    command
        ->add_flag("--raw", options->raw,
                   "Convert each line (or the joined arguments) as one text: no word "
                   "splitting, punctuation converted in context, quotes kept")
        ->excludes("--straight-quotes");
    command->add_flag("--no-casual", options->no_casual,
                      "The scheme's plain conversion of each word instead of casual typing's "
                      "first candidate (also: kolmira settings set casual-typing false)");
    command->callback([options] { run_convert(*options); });
}

}  // namespace

KOLMIRA_REGISTER_COMMAND("convert", setup_convert);
