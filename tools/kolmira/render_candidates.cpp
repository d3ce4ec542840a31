// SPDX-License-Identifier: GPL-3.0-or-later
// kolmira render-candidates: draws the candidate window for a list of words
// into a PNG with a transparent background, for documentation and visual
// checks.
#include "command.h"

#include "app/base/utf8.h"
#include "frontend/candidates/candidate_hosting_view.h"
#include "frontend/window/image_renderer.h"
#include "frontend/window/pango_text_measurer.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Lays out the given words as a page of candidates, writes the picture to a PNG file and prints
// its size. Parsing fills one shared RenderOptions, and the callback hands it to render(), which
// checks the words, fills a model, settles page and selection, and only then builds the view that
// draws the model. A failed check or write leaves through fail() with status 1; success leaves by
// a thrown status 0.
struct RenderOptions {
    bool vertical = false;
    bool dark = false;
    // Unset is kept apart from 0, because the default selection depends on whether a page was
    // asked for.
    std::optional<int> selected;
    std::optional<int> page;
    double scale = 2.0;
    std::string output;
    std::vector<std::string> words;
};

// Throws instead of returning, so callers need no return after a failed check; main() turns the
// status into the exit code.
[[noreturn]] void fail(const std::string& message) {
    std::cerr << "kolmira render-candidates: " << message << "\n";
    throw kolmira::cli::ExitStatus{1};
}

void render(const RenderOptions& options) {
    for (const auto& word : options.words)
        if (!kolmira::isValidUtf8(word)) fail("a word is not valid UTF-8");

    // The measurer and the renderer below share one fonts object, so that text is measured and
    // drawn with the same fonts.
    auto fonts = std::make_shared<kolmira::PangoFonts>();
    auto measurer = std::make_shared<kolmira::PangoTextMeasurer>(fonts);
    auto model = std::make_shared<kolmira::CandidateModel>(measurer);
    model->setOrientation(options.vertical ? kolmira::CandidateOrientation::vertical
                                           : kolmira::CandidateOrientation::horizontal);
    model->setCandidates(options.words);
    const int count = static_cast<int>(options.words.size());

    // Indexes count from 0: with three words, 0 to 2 pass and 3 is refused.
    if (options.selected && (*options.selected < 0 || *options.selected >= count))
        fail("--selected " + std::to_string(*options.selected) + " is not an index of the " +
             std::to_string(count) + " words");
    // The page count comes from the model, so this check has to follow setCandidates().
    if (options.page && (*options.page < 0 || *options.page >= model->pageCount()))
        fail("--page " + std::to_string(*options.page) + " is not one of the " +
             std::to_string(model->pageCount()) + " pages (counted from 0)");

    // An asked-for page is set first and, without --selected, highlights its own first word;
    // otherwise the selection leads, starting at word 0, and the page follows it.
    if (options.page) {
        model->setCurrentPage(*options.page);
        model->setSelectedIndex(options.selected.value_or(model->range(*options.page).lower));
    } else {
        model->setSelectedIndex(options.selected.value_or(0));
        model->syncPageToSelection();
    }

    kolmira::CandidateHostingView host(model, nullptr, nullptr,
                                       options.dark ? kolmira::Palette::dark() : kolmira::Palette::light());
    kolmira::RenderedImage image = kolmira::renderContent(host, *fonts, options.scale);
    std::string error;
    if (!image.writePng(options.output, error)) fail(error);
    kolmira::Size size = host.fittingSize();
    // The page is printed from 1 although --page counts from 0, so --page 0 is reported as page 1.
    std::cout << options.output << ": " << image.width() << " x " << image.height() << " pixels ("
              << size.width << " x " << size.height << " points at scale " << options.scale << ", page "
              << model->currentPage() + 1 << " of " << model->pageCount() << ")\n";
}

void setup_render_candidates(CLI::App& app) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* command = app.add_subcommand("render-candidates",
                                           "Draw the candidate window for WORDs into a PNG");
    command->add_flag("--vertical", options->vertical, "Draw the vertical list instead of the bar");
    command->add_flag("--dark", options->dark, "Use the dark palette");
    command->add_option("--selected", options->selected, "Highlighted word (index from 0)");
    command->add_option("--page", options->page, "Page to draw (from 0; default: the highlighted word's)");
    command->add_option("--scale", options->scale, "Pixels per point (default 2)")
        ->check(CLI::Range(0.25, 8.0));
    command->add_option("-o,--output", options->output, "PNG file to write")->required();
    command->add_option("words", options->words, "Candidate words, in order")->required();
    command->callback([options] {
        render(*options);
        throw kolmira::cli::ExitStatus{0};
    });
}

}  // namespace

KOLMIRA_REGISTER_COMMAND("render-candidates", setup_render_candidates);
