// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/candidates/candidate_views.h"

#include <cstdio>

namespace kolmira {

namespace {

// Builds the view tree for one page of candidates. CandidateBar reads the page, orientation and
// highlight from the model, makes a pill or a row for each candidate, wraps it in a tap target,
// adds a page control when there are several pages, and draws the rounded background around it
// all. The constructors compose nested views from the inside out and hand the result to setBody().
// Clicks leave the tree through copies of the two action functions; nothing here changes the
// model.
constexpr double capsuleRadius = 1e9;  // clamped to half the height: a capsule

// For row numbers and page labels. Pills use CandidateModel::numberFont() instead, the font the
// model measures when it cuts pages.
Font numberFont(double size) { return Font::system(size, FontWeight::medium, FontDesign::rounded); }

std::string decimal(long long n) { return std::to_string(n); }

ViewPtr background(BackgroundView::Options options, ViewPtr child) {
    return std::make_unique<BackgroundView>(options, std::move(child));
}

}  // namespace

// The spacing of 4 and the side padding of 8 + 8 are the 4 and 16 that CandidateModel::itemWidth()
// adds to the measured texts. Change them, or the fonts, in both places, or pages will be cut for
// widths the pills do not have.
CandidatePill::CandidatePill(int number_, std::string text_, bool isSelected_, const Palette& palette)
    : number(number_), text(std::move(text_)), isSelected(isSelected_) {
    // Inside the constructor, text means the member string, so the view factory needs its
    // kolmira:: qualifier. The parameter text_ has been moved from by now; only the member holds
    // the string.
    auto content = hstack(4, views(kolmira::text(decimal(number), CandidateModel::numberFont(),
                                                 isSelected ? palette.white.opacity(0.85) : palette.secondary),
                                   kolmira::text(text, CandidateModel::textFont(),
                                                 isSelected ? palette.white : palette.primary)));
    // This inner background has no fill and only clips the content; the outer one paints the
    // highlight.
    auto clipped = background({.cornerRadius = capsuleRadius, .clipContent = true},
                              padding({4, 8, 4, 8}, std::move(content)));
    setBody(background({.cornerRadius = 16, .fill = isSelected ? palette.accent : palette.clear},
                       std::move(clipped)));
}

CandidateRow::CandidateRow(int number_, std::string text_, bool isSelected_, const Palette& palette)
    : number(number_), text(std::move(text_)), isSelected(isSelected_) {
    // The fixed column keeps the candidate texts aligned from row to row whatever the width of the
    // digit.
    auto numberLabel = framed({.width = 14, .alignment = HorizontalAlignment::trailing},
                             kolmira::text(decimal(number), numberFont(11),
                                           isSelected ? palette.white.opacity(0.85) : palette.secondary));
    auto content = hstack(8, views(std::move(numberLabel),
                                   kolmira::text(text, CandidateModel::textFont(),
                                                 isSelected ? palette.white : palette.primary),
                                   spacer(Axis::horizontal, 8)));
    setBody(background({.cornerRadius = 8, .fill = isSelected ? palette.accent : palette.clear},
                       padding({5, 10, 5, 10}, std::move(content))));
}

// Style picks the symbol size and frame together, while enabled decides both the colour and
// whether a tap runs the action.
Chevron::Chevron(ChevronDirection direction, bool enabled_, std::function<void()> action, Style style,
                 const Palette& palette)
    : systemName(direction == ChevronDirection::up ? "chevron.up" : "chevron.down"), enabled(enabled_) {
    const bool bar = style == Style::bar;
    Font font = Font::system(bar ? 8 : 9, FontWeight::semibold);
    Color color = enabled ? palette.secondary : palette.secondary.opacity(0.3);
    auto symbol = std::make_unique<ChevronSymbolView>(direction, font, color);
    auto box = framed({.width = bar ? 16.0 : 18.0, .height = bar ? 11.0 : 14.0}, std::move(symbol));
    // The tap view goes around the framed box, not the bare symbol, so the space beside the small
    // arrow can be clicked too.
    setBody(std::make_unique<TapView>(std::move(action), enabled, std::move(box)));
}

// The page number is counted from 1 and serves only the label. The arrows report a relative step,
// -1 or +1, so the receiver needs no page number from here.
Pager::Pager(bool canPrev_, bool canNext_, int page, int pageCount, PageStepAction onStep,
             const Palette& palette)
    : canPrev(canPrev_), canNext(canNext_), label(decimal(page) + " / " + decimal(pageCount)) {
    auto separator = padding({4, 2, 4, 6}, framed({.width = 1.0},
                                                 std::make_unique<FillView>(palette.primary.opacity(0.12))));
    // Each arrow's action holds its own copy of onStep, since it runs long after this constructor
    // has returned.
    auto arrows = vstack(0, HorizontalAlignment::center,
                         views(std::make_unique<Chevron>(ChevronDirection::up, canPrev,
                                                         [onStep] { if (onStep) onStep(-1); },
                                                         Chevron::Style::bar, palette),
                               std::make_unique<Chevron>(ChevronDirection::down, canNext,
                                                         [onStep] { if (onStep) onStep(+1); },
                                                         Chevron::Style::bar, palette)));
    setBody(hstack(0, views(std::move(separator),
                            padding({0, 0, 0, 4}, kolmira::text(label, numberFont(10), palette.secondary)),
                            padding({0, 0, 0, 4}, std::move(arrows)))));
}

VerticalPager::VerticalPager(bool canPrev_, bool canNext_, int page_, int pageCount_, PageStepAction onStep,
                             const Palette& palette)
    : canPrev(canPrev_), canNext(canNext_), page(page_), pageCount(pageCount_),
      label(decimal(page_) + " / " + decimal(pageCount_)) {
    // The spacer stands between the label and the two arrows, which sit side by side here rather
    // than stacked as in Pager.
    auto content = hstack(
        8, views(kolmira::text(label, numberFont(10), palette.secondary), spacer(Axis::horizontal, 8),
                 std::make_unique<Chevron>(ChevronDirection::up, canPrev, [onStep] { if (onStep) onStep(-1); },
                                           Chevron::Style::list, palette),
                 std::make_unique<Chevron>(ChevronDirection::down, canNext,
                                           [onStep] { if (onStep) onStep(+1); }, Chevron::Style::list,
                                           palette)));
    setBody(padding({1, 10, 3, 10}, std::move(content)));
}

CandidateBar::CandidateBar(const CandidateModel& model, SelectAction onSelect, PageStepAction onPageStep,
                           const Palette& palette) {
    // With no candidates the range is {0, 0} and there is one page start, so neither cells nor a
    // page control are made and only the padded background remains.
    const IndexRange r = model.range(model.currentPage());
    const int n = static_cast<int>(model.pageStarts().size());
    const int page = model.currentPage();
    const bool vertical = model.orientation() == CandidateOrientation::vertical;

    std::vector<ViewPtr> cells;
    for (int i = r.lower; i < r.upper; ++i) {
        // Numbers restart on every page, while the click reports the index in the whole list: with
        // page starts 0 and 4, the second cell of page 1 shows 2 and selects index 5.
        int number = i - r.lower + 1;
        bool selected = i == model.selectedIndex();
        // The cell's constructor takes the string by value, so the finished tree does not refer to
        // the model's list and stays valid when that is replaced.
        const std::string& candidate = model.candidates()[i];
        ViewPtr cell;
        if (vertical)
            cell = std::make_unique<CandidateRow>(number, candidate, selected, palette);
        else
            cell = std::make_unique<CandidatePill>(number, candidate, selected, palette);
        // The index is captured by value because the loop variable is gone when the click comes.
        // The highlighted cell can be clicked as well.
        cells.push_back(std::make_unique<TapView>([onSelect, i] { if (onSelect) onSelect(i); }, true,
                                                  std::move(cell)));
    }

    ViewPtr content;
    if (vertical) {
        // On the middle of three pages, page is 1 and n is 3: both arrows are enabled and the
        // label reads "2 / 3".
        if (n > 1) {
            cells.push_back(padding({2, 0, 2, 0}, std::make_unique<DividerView>(palette.primary.opacity(0.12))));
            cells.push_back(std::make_unique<VerticalPager>(page > 0, page < n - 1, page + 1, model.pageCount(),
                                                            onPageStep, palette));
        }
        // The minimum width keeps a list of short candidates from shrinking below 132 points;
        // longer texts can still widen it.
        content = framed({.minWidth = minimumListWidth, .alignment = HorizontalAlignment::leading},
                        vstack(1, HorizontalAlignment::leading, std::move(cells)));
    } else {
        // The model's width limit counts the pills alone, so this control and the outer padding
        // come on top of it and the bar may end up wider than maxBarWidth.
        if (n > 1)
            cells.push_back(std::make_unique<Pager>(page > 0, page < n - 1, page + 1, model.pageCount(),
                                                    onPageStep, palette));
        content = hstack(itemSpacing, std::move(cells));
    }

    setBody(background({.cornerRadius = cornerRadius(model.orientation()),
                        .fill = palette.material,
                        .stroke = palette.primary.opacity(0.08),
                        .strokeWidth = 0.5},
                       padding(EdgeInsets::all(outerPadding), std::move(content))));
}

}  // namespace kolmira
