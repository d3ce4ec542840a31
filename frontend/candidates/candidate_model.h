// SPDX-License-Identifier: GPL-3.0-or-later
// The observable state behind the candidate window: the candidates, the
// highlighted one, the orientation and the split of the list into pages.
//
// Pages are cut by the width the candidates take in a horizontal bar (the
// number label at 8 points medium, 4 points of spacing, the text at 17
// points, 16 points of padding), at most `maxPerPage` candidates and
// `maxBarWidth` points a page, except that the first candidate of a page is
// always taken. The vertical list uses the same pages.
#pragma once

#include "frontend/candidates/observer_list.h"
#include "app/settings/candidate_orientation.h"
#include "frontend/window/geometry.h"
#include "frontend/window/text_measurer.h"

#include <memory>
#include <string>
#include <vector>

namespace kolmira {

class CandidateModel {
public:
    // The observable properties; observers are told which one was assigned.
    enum class Property { candidates, auxiliaryText, selectedIndex, currentPage, orientation, pageStarts };
    using Observers = ObserverList<Property>;

    static constexpr double defaultMaxBarWidth = 460;
    static constexpr int defaultMaxPerPage = 9;
    static Font numberFont() { return Font::system(8, FontWeight::medium); }
    static Font textFont() { return Font::system(17); }

    explicit CandidateModel(std::shared_ptr<const TextMeasurer> measurer);

    const std::vector<std::string>& candidates() const { return candidates_; }
    // Assigning the list recomputes the pages at once.
    void setCandidates(std::vector<std::string> candidates);
    const std::string& auxiliaryText() const { return auxiliaryText_; }
    void setAuxiliaryText(std::string text);
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    CandidateOrientation orientation() const { return orientation_; }
    void setOrientation(CandidateOrientation orientation);
    const std::vector<int>& pageStarts() const { return pageStarts_; }
    void setPageStarts(std::vector<int> starts);
    double maxBarWidth() const { return maxBarWidth_; }
    int maxPerPage() const { return maxPerPage_; }

    // Recomputes `pageStarts` from the measured widths and clamps `currentPage`.
    void recomputePages();
    // Makes `currentPage` the page that holds `selectedIndex`.
    void syncPageToSelection();
    // Turns to page currentPage + delta and highlights its first candidate;
    // false (and nothing changes) when there is no such page.
    bool stepPage(int delta);
    // The half-open index range of `page`; empty for no candidates or a page
    // that does not exist.
    IndexRange range(int page) const;
    // The number of pages, at least 1.
    int pageCount() const;

    // Width of one candidate in the horizontal bar at position `k` (from 0) on its page.
    double itemWidth(int k, const std::string& text) const;

    [[nodiscard]] Observers::Subscription observe(Observers::Handler handler) {
        return observers_.add(std::move(handler));
    }
    const TextMeasurer& measurer() const { return *measurer_; }

private:
    void changed(Property property) { observers_.notify(property); }

    std::shared_ptr<const TextMeasurer> measurer_;
    std::vector<std::string> candidates_;
    std::string auxiliaryText_;
    int selectedIndex_ = 0;
    int currentPage_ = 0;
    CandidateOrientation orientation_ = CandidateOrientation::horizontal;
    std::vector<int> pageStarts_{0};
    double maxBarWidth_ = defaultMaxBarWidth;
    int maxPerPage_ = defaultMaxPerPage;
    Observers observers_;
};

}  // namespace kolmira
