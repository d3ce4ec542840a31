// SPDX-License-Identifier: GPL-3.0-or-later
// The candidate window as Fcitx draws it: one page of the controller's
// candidate panel (its pages are cut by the same measured widths), labelled
// 1 to 9, with the highlighted candidate as the cursor and the orientation
// setting as the layout hint. Clicks, page arrows and the scroll wheel of
// any Fcitx user interface go back to the panel's callbacks.
#pragma once

#include "frontend/candidates/candidate_panel.h"

#include <fcitx/candidatelist.h>
#include <fcitx/inputcontext.h>
#include <fcitx/text.h>

#include <functional>
#include <memory>
#include <vector>

namespace kolmira {

class FcitxCandidateList final : public fcitx::CandidateList,
                                 public fcitx::PageableCandidateList,
                                 public fcitx::BulkCandidateList {
public:
    // `refresh` brings the input panel up to date after a callback ran.
    FcitxCandidateList(fcitx::InputContext* ic, CandidatePanel& panel, std::function<void()> refresh);
    ~FcitxCandidateList() override;

    const fcitx::Text& label(int idx) const override;
    const fcitx::CandidateWord& candidate(int idx) const override;
    int size() const override { return static_cast<int>(words_.size()); }
    int cursorIndex() const override { return cursor_; }
    fcitx::CandidateLayoutHint layoutHint() const override { return layout_; }

    bool hasPrev() const override { return page_ > 0; }
    bool hasNext() const override { return page_ + 1 < pageCount_; }
    void prev() override { step(-1); }
    void next() override { step(+1); }
    bool usedNextBefore() const override { return true; }
    int totalPages() const override { return pageCount_; }
    int currentPage() const override { return page_; }
    void setPage(int page) override;

    const fcitx::CandidateWord& candidateFromAll(int idx) const override;
    int totalSize() const override { return static_cast<int>(all_.size()); }

    // Index in the whole list of the first candidate on this page.
    int pageStart() const { return start_; }

private:
    void step(int delta);
    void choose(int index) const;

    class Word;
    fcitx::InputContext* ic_;
    CandidatePanel& panel_;
    std::function<void()> refresh_;
    std::vector<std::unique_ptr<Word>> words_;
    std::vector<std::unique_ptr<Word>> all_;
    std::vector<fcitx::Text> labels_;
    int start_ = 0;
    int cursor_ = -1;
    int page_ = 0;
    int pageCount_ = 1;
    fcitx::CandidateLayoutHint layout_ = fcitx::CandidateLayoutHint::Horizontal;
};

}  // namespace kolmira
