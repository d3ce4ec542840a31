// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/candidates/candidate_model.h"

#include <algorithm>

namespace kolmira {

// Holds the candidate list, the highlight and the page split, and announces each assignment to its
// observers even when the value stays the same. Pages are cut greedily from measured widths
// whenever the list is assigned. The setters for index and page are unchecked and independent:
// setSelectedIndex() does not turn the page, so a caller that moves the highlight follows it with
// syncPageToSelection().
CandidateModel::CandidateModel(std::shared_ptr<const TextMeasurer> measurer) : measurer_(std::move(measurer)) {}

void CandidateModel::setCandidates(std::vector<std::string> candidates) {
    candidates_ = std::move(candidates);
    // Observers hear of the new list before it is cut into pages, so range() still works from the
    // old page starts during this notification.
    changed(Property::candidates);
    recomputePages();
}

void CandidateModel::setAuxiliaryText(std::string text) {
    auxiliaryText_ = std::move(text);
    changed(Property::auxiliaryText);
}

void CandidateModel::setSelectedIndex(int index) {
    selectedIndex_ = index;
    changed(Property::selectedIndex);
}

void CandidateModel::setCurrentPage(int page) {
    currentPage_ = page;
    changed(Property::currentPage);
}

void CandidateModel::setOrientation(CandidateOrientation orientation) {
    orientation_ = orientation;
    changed(Property::orientation);
}

void CandidateModel::setPageStarts(std::vector<int> starts) {
    // Never empty, first element 0: the page arithmetic relies on it.
    if (starts.empty() || starts.front() != 0) starts.insert(starts.begin(), 0);
    pageStarts_ = std::move(starts);
    changed(Property::pageStarts);
}

double CandidateModel::itemWidth(int k, const std::string& text) const {
    double number = measurer_->width(std::to_string(k + 1), numberFont());
    return number + 4 + measurer_->width(text, textFont()) + 16;
}

void CandidateModel::recomputePages() {
    if (candidates_.empty()) {
        setPageStarts({0});
        setCurrentPage(0);
        return;
    }
    std::vector<int> starts{0};
    double running = 0;
    const int count = static_cast<int>(candidates_.size());
    for (int i = 0; i < count; ++i) {
        int k = i - starts.back();
        double w = itemWidth(k, candidates_[i]);
        running += w;
        // With items 100 points wide, four fit (400) and the fifth would make 500 > 460, so it
        // opens a page. The k == 0 case gives an overlong candidate a page to itself.
        bool fits = k < maxPerPage_ && (k == 0 || running <= maxBarWidth_);
        if (!fits) {
            // Opens a new page; its width keeps the number it would have had
            // on the previous page.
            starts.push_back(i);
            running = w;
        }
    }
    int lastPage = static_cast<int>(starts.size()) - 1;
    setPageStarts(std::move(starts));
    // Clamped after the cut: page 3 of a list that now has two pages becomes page 1.
    setCurrentPage(std::min(currentPage_, lastPage));
}

void CandidateModel::syncPageToSelection() {
    int page = 0;
    // Starts ascend, so the last one not above the index wins: with starts 0 and 4, index 5 gives
    // page 1.
    for (std::size_t p = 0; p < pageStarts_.size(); ++p)
        if (selectedIndex_ >= pageStarts_[p]) page = static_cast<int>(p);
    setCurrentPage(page);
}

bool CandidateModel::stepPage(int delta) {
    int next = currentPage_ + delta;
    // A delta of 0 also counts as no step, so the highlight does not jump back to the page's first
    // candidate.
    if (next < 0 || next >= pageCount() || next == currentPage_) return false;
    setCurrentPage(next);
    setSelectedIndex(pageStarts_[next]);
    return true;
}

IndexRange CandidateModel::range(int page) const {
    if (candidates_.empty() || page < 0 || page >= static_cast<int>(pageStarts_.size())) return {0, 0};
    int lower = pageStarts_[page];
    int upper = page + 1 < static_cast<int>(pageStarts_.size()) ? pageStarts_[page + 1]
                                                               : static_cast<int>(candidates_.size());
    return {lower, upper};
}

int CandidateModel::pageCount() const { return std::max(1, static_cast<int>(pageStarts_.size())); }

}  // namespace kolmira
