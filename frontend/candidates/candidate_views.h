// SPDX-License-Identifier: GPL-3.0-or-later
// The views of the candidate window: a horizontal bar of numbered pills or a
// vertical list of numbered rows, with a small page control when the list
// has more than one page. Every view is rebuilt from the model on each
// change; none keeps state of its own.
#pragma once

#include "frontend/candidates/candidate_model.h"
#include "frontend/candidates/view.h"
#include "frontend/window/color.h"

#include <functional>
#include <string>

namespace kolmira {

using SelectAction = std::function<void(int index)>;
using PageStepAction = std::function<void(int delta)>;

// One cell of the horizontal bar: the number (8 points, medium, rounded)
// and the text (17 points), on an accent capsule when selected.
class CandidatePill : public CompositeView {
public:
    CandidatePill(int number, std::string text, bool isSelected, const Palette& palette);
    const int number;
    const std::string text;
    const bool isSelected;
};

// One row of the vertical list: the number (11 points, medium, rounded, in
// a 14-point column aligned to its trailing edge) and the text (17 points),
// on an accent rounded rectangle when selected.
class CandidateRow : public CompositeView {
public:
    CandidateRow(int number, std::string text, bool isSelected, const Palette& palette);
    const int number;
    const std::string text;
    const bool isSelected;
};

// A page arrow. Enabled arrows are secondary; disabled ones are drawn at
// 30 % opacity and swallow clicks without acting. The whole frame is the
// hit area.
class Chevron : public CompositeView {
public:
    enum class Style {
        bar,   // in Pager: 8 points semibold, a 16 x 11 frame
        list,  // in VerticalPager: 9 points semibold, an 18 x 14 frame
    };
    Chevron(ChevronDirection direction, bool enabled, std::function<void()> action, Style style,
            const Palette& palette);
    // The symbol's name: "chevron.up" or "chevron.down".
    const std::string systemName;
    const bool enabled;
};

// Page control at the end of the horizontal bar: a thin separator, "page /
// count", then the up and down arrows stacked.
class Pager : public CompositeView {
public:
    Pager(bool canPrev, bool canNext, int page, int pageCount, PageStepAction onStep, const Palette& palette);
    const bool canPrev;
    const bool canNext;
    // The text it shows, e.g. "2 / 3".
    const std::string label;
};

// Page control under the vertical list: "page / count", then the arrows.
class VerticalPager : public CompositeView {
public:
    VerticalPager(bool canPrev, bool canNext, int page, int pageCount, PageStepAction onStep,
                  const Palette& palette);
    const bool canPrev;
    const bool canNext;
    const int page;
    const int pageCount;
    // The text it shows, e.g. "2 / 3".
    const std::string label;
};

// The whole window content for the model's current page.
class CandidateBar : public CompositeView {
public:
    static constexpr double itemSpacing = 0;
    static constexpr double minimumListWidth = 132;
    static constexpr double outerPadding = 2.5;
    static double cornerRadius(CandidateOrientation orientation) {
        return orientation == CandidateOrientation::vertical ? 12 : 15;
    }

    CandidateBar(const CandidateModel& model, SelectAction onSelect, PageStepAction onPageStep,
                 const Palette& palette = Palette::light());
};

}  // namespace kolmira
