// SPDX-License-Identifier: GPL-3.0-or-later
// Typing by the phonetic scheme: Roman letters are collected for the word
// being composed and turned into ranked Bengali candidates after every key.
// The user's choices are remembered per Roman word in
// "phonetic-candidate-selection.json", and the user's own autocorrect table
// is read from "autocorrect.json", both in the user data directory. With
// casual typing on, every committed word is also counted in
// "word-frequency.json" there.
#pragma once

#include "engine/casual/learned_words.h"
#include "engine/method.h"
#include "engine/phonetic/candidate_builder.h"
#include "engine/phonetic/journaled_table.h"
#include "engine/phonetic/user_files.h"
#include "engine/string_map.h"

#include <cstddef>
#include <memory>
#include <string>

namespace zorel {

class PhoneticMethod : public Method {
public:
    // Empty buffer and tables; reads no file.
    PhoneticMethod();
    // Loads the selection file and the user autocorrect file of
    // `config`'s user directory. Files that are missing, unreadable or
    // malformed give empty tables.
    explicit PhoneticMethod(const Config& config);

    Suggestion get_suggestion(KeyCode key, Modifiers modifier, std::uint8_t selection,
                              const Data& data, const Config& config) override;
    void candidate_committed(std::size_t index, const Config& config) override;
    // Reloads the user autocorrect file when it is newer than the loaded one.
    void update_engine(const Config& config) override;
    bool ongoing_input_session() const override { return !buffer_.empty(); }
    void finish_input_session() override { buffer_.clear(); }
    // The choices' problem first, else the learned words'.
    std::string last_save_error() const override {
        return last_save_error_.empty() ? learned_save_error_ : last_save_error_;
    }
    Suggestion backspace_event(bool ctrl, const Data& data, const Config& config) override;

    // The result for the current buffer.
    Suggestion create_suggestion(const Data& data, const Config& config);

    const std::string& buffer() const { return buffer_; }
    const StringMap& selections() const { return selections_->table(); }
    const StringMap& user_autocorrect() const { return suggestion_.user_autocorrect(); }

private:
    // Records one choice in the selection file at `path` (the user
    // directory may have changed since the method was made).
    void save_selection(const std::string& path, const std::string& key, const std::string& value);
    // Why the choices, and the learned words, could not be saved: "<the
    // system's reason>: <file>"; empty after a successful write.
    std::string last_save_error_;
    std::string learned_save_error_;

    std::string buffer_;
    CandidateBuilder suggestion_;
    FileTime autocorrect_modified_;
    // The remembered choices and their file; a choice costs one journal
    // line however many there are.
    std::unique_ptr<JournaledTable> selections_;
    std::size_t prev_selection_ = 0;
    // With casual typing on: the words this user commits, counted.
    LearnedWords learned_;
};

}  // namespace zorel
