// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/fcitx5/fcitx_candidate_list.h"

#include <fcitx/inputpanel.h>

#include <stdexcept>

namespace kolmira {

// Copies the panel's candidates, page bounds, selection and orientation once, at construction, and
// serves Fcitx from that snapshot. Nothing here updates the copy: a click or page turn goes to the
// panel's callback, then `refresh_` runs. Each word carries its index in the whole list, so a
// click from the page or from the bulk list reaches `choose` with the same number.
class FcitxCandidateList::Word final : public fcitx::CandidateWord {
public:
    Word(const FcitxCandidateList& list, int index, const std::string& text)
        : fcitx::CandidateWord(fcitx::Text(text)), list_(list), index_(index) {}
    void select(fcitx::InputContext*) const override { list_.choose(index_); }

private:
    // The list owns its words through `all_` and `words_`, so this reference lasts as long as the
    // word does.
    const FcitxCandidateList& list_;
    int index_;
};

FcitxCandidateList::FcitxCandidateList(fcitx::InputContext* ic, CandidatePanel& panel,
                                       std::function<void()> refresh)
    : ic_(ic), panel_(panel), refresh_(std::move(refresh)) {
    // Fcitx finds the paging and bulk interfaces through these registrations, not through the base
    // classes alone.
    setPageable(this);
    setBulk(this);
    const CandidateModel& model = panel.model();
    const auto& texts = model.candidates();
    for (std::size_t i = 0; i < texts.size(); ++i)
        all_.push_back(std::make_unique<Word>(*this, static_cast<int>(i), texts[i]));
    page_ = model.currentPage();
    pageCount_ = model.pageCount();
    IndexRange range = model.range(page_);
    start_ = range.lower;
    for (int i = range.lower; i < range.upper; ++i) {
        words_.push_back(std::make_unique<Word>(*this, i, texts[static_cast<std::size_t>(i)]));
        labels_.emplace_back(std::to_string(i - range.lower + 1) + ". ");
    }
    int selected = model.selectedIndex();
    // The cursor counts from the start of the page: with a range of 5 to 10, selection 7 gives 2,
    // while 3 or 10 gives -1, no highlight.
    cursor_ = selected >= range.lower && selected < range.upper ? selected - range.lower : -1;
    layout_ = model.orientation() == CandidateOrientation::vertical ? fcitx::CandidateLayoutHint::Vertical
                                                                    : fcitx::CandidateLayoutHint::Horizontal;
}

// Defined here because destroying the `unique_ptr<Word>` elements needs the complete `Word`, which
// the header only declares.
FcitxCandidateList::~FcitxCandidateList() = default;

const fcitx::Text& FcitxCandidateList::label(int idx) const {
    if (idx < 0 || idx >= size()) throw std::invalid_argument("candidate index out of range");
    return labels_[static_cast<std::size_t>(idx)];
}

const fcitx::CandidateWord& FcitxCandidateList::candidate(int idx) const {
    if (idx < 0 || idx >= size()) throw std::invalid_argument("candidate index out of range");
    return *words_[static_cast<std::size_t>(idx)];
}

const fcitx::CandidateWord& FcitxCandidateList::candidateFromAll(int idx) const {
    if (idx < 0 || idx >= totalSize()) throw std::invalid_argument("candidate index out of range");
    return *all_[static_cast<std::size_t>(idx)];
}

// Every action ends with `refresh_`, which replaces this list in the input
// panel; the panel's own reference is held until the action returns.
void FcitxCandidateList::choose(int index) const {
    auto hold = ic_->inputPanel().candidateList();
    if (panel_.onCandidateSelected) panel_.onCandidateSelected(index);
    refresh_();
}

void FcitxCandidateList::step(int delta) {
    auto hold = ic_->inputPanel().candidateList();
    if (panel_.onPageStep) panel_.onPageStep(delta);
    refresh_();
}

void FcitxCandidateList::setPage(int page) {
    auto hold = ic_->inputPanel().candidateList();
    // The panel only takes relative steps, so a jump from page 3 to page 1 starts at delta -2 and
    // sends -1 twice.
    for (int delta = page - page_; delta != 0; delta += delta > 0 ? -1 : 1) {
        if (!panel_.onPageStep) break;
        panel_.onPageStep(delta > 0 ? 1 : -1);
    }
    refresh_();
}

}  // namespace kolmira
