// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/phonetic/method.h"

#include "engine/utf8.h"
#include "engine/punctuation.h"

#include <string_view>

namespace zorel {
namespace {

// A problem as the front end tells it: the system's reason first, so that a
// narrow status line still shows it.
std::string described(const FileProblem& problem) { return problem.reason + ": " + problem.path; }

// Typing one of these keeps the candidate the caller had highlighted: they
// end a word rather than change it.
bool keeps_selection(char c) {
    constexpr std::string_view KEEPING = "!\"'),-.:;?]_}";
    return KEEPING.find(c) != std::string_view::npos;
}

bool is_bengali_word(std::string_view text) {
    if (text.empty()) return false;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = utf8::decode_next(text, i);
        if ((c < 0x0980 || c > 0x09FF) && c != 0x200C && c != 0x200D) return false;
    }
    return true;
}

}  // namespace

PhoneticMethod::PhoneticMethod() : selections_(std::make_unique<JournaledTable>(std::string())) {
    buffer_.reserve(20);
}

PhoneticMethod::PhoneticMethod(const Config& config) : PhoneticMethod() {
    selections_ = std::make_unique<JournaledTable>(config.get_user_phonetic_selection_data());
    selections_->load();
    // A file refused (a link, a FIFO) is told at once, not at the first commit.
    if (const auto& problem = selections_->problem()) last_save_error_ = described(*problem);

    LoadedTable autocorrect = load_string_table(config.get_user_phonetic_autocorrect());
    // A file we could open is remembered by its time even when it is
    // malformed, so that only a newer version is parsed again.
    autocorrect_modified_ = autocorrect.modified;
    if (autocorrect.status == LoadedTable::Status::Loaded) {
        suggestion_.set_user_autocorrect(std::move(autocorrect.table));
    }
}

Suggestion PhoneticMethod::get_suggestion(KeyCode key, Modifiers, std::uint8_t selection,
                                          const Data& data, const Config& config) {
    const char c = keycode_to_char(key);
    buffer_.push_back(c);
    Suggestion result = create_suggestion(data, config);
    // The caller's index stands only where the list has it (the caller may
    // be wrong, and the index is read back as one into this list).
    if (!result.is_lonely() && keeps_selection(c))
        result.set_previously_selected_index(selection < result.len() ? selection : 0);
    return result;
}

Suggestion PhoneticMethod::create_suggestion(const Data& data, const Config& config) {
    if (!config.get_phonetic_suggestion()) {
        return Suggestion::new_lonely(suggestion_.suggest_only_phonetic(buffer_),
                                      config.get_ansi_encoding());
    }
    const LearnedWords* learned = nullptr;
    if (config.get_casual_typing()) {
        learned_.load(config.get_user_word_frequency());
        if (learned_save_error_.empty()) {
            if (const auto problem = learned_.problem()) learned_save_error_ = described(*problem);
        }
        learned = &learned_;
    }
    CandidateBuilder::Result result = suggestion_.suggest(buffer_, data, selections_->table(), config, learned);
    prev_selection_ = result.previous_selection;
    return Suggestion::new_full(buffer_, result.ranks, prev_selection_, config.get_ansi_encoding());
}

Suggestion PhoneticMethod::backspace_event(bool ctrl, const Data& data, const Config& config) {
    if (buffer_.empty()) return Suggestion::empty();
    if (ctrl) {
        buffer_.clear();
        return Suggestion::empty();
    }
    buffer_.pop_back();  // the buffer holds single-byte ASCII characters only
    if (buffer_.empty()) return Suggestion::empty();
    return create_suggestion(data, config);
}

void PhoneticMethod::candidate_committed(std::size_t index, const Config& config) {
    const std::vector<Rank>& ranked = suggestion_.ranked();
    // An index outside the list records nothing: there is no text to record.
    // Nor does a commit with nothing typed, whose list is the previous word's.
    if (index != prev_selection_ && config.get_phonetic_suggestion() && index < ranked.size() &&
        !buffer_.empty()) {
        const SplittedString candidate = SplittedString::split(ranked[index].text(), true);
        const SplittedString typed = SplittedString::split(buffer_, false);
        save_selection(config.get_user_phonetic_selection_data(), std::string(typed.word()),
                       std::string(candidate.word()));
    }
    if (config.get_casual_typing() && config.get_phonetic_suggestion() && index < ranked.size() &&
        !buffer_.empty()) {
        const SplittedString candidate = SplittedString::split(ranked[index].text(), true);
        // Bengali words only: not an emoji, not the Roman text itself.
        if (is_bengali_word(candidate.word())) {
            // Told like a choice that cannot be saved (a full disk, say).
            if (learned_.record(candidate.word(), config.get_user_word_frequency()))
                learned_save_error_.clear();
            else if (const auto problem = learned_.problem())
                learned_save_error_ = described(*problem);
        }
    }
    buffer_.clear();
}

void PhoneticMethod::save_selection(const std::string& path, const std::string& key,
                                    const std::string& value) {
    if (selections_->path() != path) {
        // A new user directory: its file joins what we remember.
        auto moved = std::make_unique<JournaledTable>(path);
        moved->load();
        for (const auto& entry : selections_->table()) moved->table().insert(entry);
        selections_ = std::move(moved);
    }
    // A failed write (missing or read-only directory) keeps the choice in
    // memory; typing goes on, and the reason is kept for the front end.
    if (selections_->record(key, value)) {
        last_save_error_.clear();
    } else if (const auto& problem = selections_->problem()) {
        last_save_error_ = described(*problem);
    }
}

void PhoneticMethod::update_engine(const Config& config) {
    const std::string path = config.get_user_phonetic_autocorrect();
    const std::optional<FileTime> modified = modification_time(path);
    if (!modified || *modified <= autocorrect_modified_) return;
    LoadedTable autocorrect = load_string_table(path);
    if (autocorrect.status == LoadedTable::Status::Missing ||
        autocorrect.status == LoadedTable::Status::Unreadable) {
        return;
    }
    autocorrect_modified_ = autocorrect.modified;
    // A malformed new version (say, saved half-way by an editor) leaves the
    // table in force until a good version appears.
    if (autocorrect.status == LoadedTable::Status::Loaded) {
        suggestion_.set_user_autocorrect(std::move(autocorrect.table));
    }
}

}  // namespace zorel
