// SPDX-License-Identifier: GPL-3.0-or-later
// Typing by the phonetic scheme: Roman letters are collected for the word
// being composed and turned into ranked Bengali candidates after every key.
// The user's choices are remembered per Roman word in
// "phonetic-candidate-selection.json", and the user's own autocorrect table
// is read from "autocorrect.json", both in the user data directory. With
// casual typing on, every committed word is also counted in
// "word-frequency.json" there, and with its context on, every pair of words
// committed one after the other in "word-pairs.json". The remembered choices
// and counted words are the user directory's shared engine (shared_engine.h):
// what one context records, every other context of the process offers from
// its next word.
#pragma once

#include "engine/base/string_map.h"
#include "engine/method/method.h"
#include "engine/phonetic/candidate_builder.h"
#include "engine/phonetic/shared_engine.h"
#include "engine/userdata/user_files.h"

#include <cstddef>
#include <memory>
#include <string>

namespace zorel {

class PhoneticMethod : public Method {
public:
    // Empty buffer and tables; reads no file.
    PhoneticMethod();
    // Joins the shared engine of `config`'s user directory (reading the
    // selection file when it is the first) and loads the user autocorrect
    // file. Files that are missing, unreadable or malformed give empty
    // tables.
    explicit PhoneticMethod(const Config& config);

    Suggestion get_suggestion(KeyCode key, Modifiers modifier, std::uint8_t selection,
                              const Data& data, const Config& config) override;
    void candidate_committed(std::size_t index, const Config& config) override;
    // Reloads the user autocorrect file when it is newer than the loaded one.
    void update_engine(const Config& config) override;
    bool ongoing_input_session() const override { return !buffer_.empty(); }
    void finish_input_session() override { buffer_.clear(); }
    void set_previous_words(std::string_view text) override;
    // The choices' problem first, else the learned words'.
    std::string last_save_error() const override {
        return last_save_error_.empty() ? learned_save_error_ : last_save_error_;
    }
    Suggestion backspace_event(bool ctrl, const Data& data, const Config& config) override;

    // The result for the current buffer.
    Suggestion create_suggestion(const Data& data, const Config& config);

    const std::string& buffer() const { return buffer_; }
    const StringMap& selections() const { return engine_->selections(); }
    const StringMap& user_autocorrect() const { return suggestion_.user_autocorrect(); }

private:
    // The shared engine of `config`'s user directory, which may have
    // changed since the method was made.
    SharedEngine& engine_for(const Config& config);
    // Why the choices, and the learned words, could not be saved: "<the
    // system's reason>: <file>"; empty after a successful write.
    std::string last_save_error_;
    std::string learned_save_error_;

    std::string buffer_;
    CandidateBuilder suggestion_;
    FileTime autocorrect_modified_;
    // The remembered choices and the words this user commits, shared with
    // every context of the user directory.
    std::shared_ptr<SharedEngine> engine_;
    std::size_t prev_selection_ = 0;
    // With its context on: the last two Bengali words committed, the last
    // one first, and the pairs of them this user commits, counted.
    std::string previous_[2];
    LearnedWords pairs_;
};

}  // namespace zorel
