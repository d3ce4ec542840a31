// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/phonetic/method.h"

#include "engine/base/utf8.h"
#include "engine/text/punctuation.h"

#include <cctype>
#include <string_view>

namespace zorel {
namespace {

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

PhoneticMethod::PhoneticMethod() : engine_(SharedEngine::in_memory()) { buffer_.reserve(20); }

PhoneticMethod::PhoneticMethod(const Config& config) : engine_(SharedEngine::for_config(config)) {
    buffer_.reserve(20);
    // A file refused (a link, a FIFO) is told at once, not at the first commit.
    last_save_error_ = engine_->file_problem();

    LoadedTable autocorrect = load_string_table(config.get_user_phonetic_autocorrect());
    // A file we could open is remembered by its time even when it is
    // malformed, so that only a newer version is parsed again.
    autocorrect_modified_ = autocorrect.modified;
    if (autocorrect.status == LoadedTable::Status::Loaded) {
        suggestion_.set_user_autocorrect(std::move(autocorrect.table));
    }
    // One that exists but cannot be read (a FIFO, say) is told like the others.
    if (autocorrect.status == LoadedTable::Status::Unreadable && last_save_error_.empty()) {
        last_save_error_ = autocorrect.reason + ": " + config.get_user_phonetic_autocorrect();
    }
}

Suggestion PhoneticMethod::get_suggestion(KeyCode key, Modifiers, std::uint8_t selection,
                                          const Data& data, const Config& config) {
    const char c = keycode_to_char(key);
    // A new word: what other processes recorded meanwhile counts for it.
    if (buffer_.empty()) engine_->refresh();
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
    const auto guard = engine_->lock();
    const LearnedWords* learned = config.get_casual_typing() ? &engine_->learned() : nullptr;
    if (learned && learned_save_error_.empty()) learned_save_error_ = engine_->learned_problem();
    PrecedingWords context;
    const bool with_context = config.get_casual_typing() && config.get_casual_context();
    if (with_context) {
        pairs_.load(config.get_user_word_pairs());
        context = {previous_[0], previous_[1], &pairs_};
    }
    CandidateBuilder::Result result = suggestion_.suggest(
        buffer_, data, engine_->selections(), config, learned, with_context ? &context : nullptr);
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
        std::string error;
        engine_for(config).record_selection(std::string(typed.word()),
                                            std::string(candidate.word()), error);
        last_save_error_ = std::move(error);
    }
    if (config.get_casual_typing() && config.get_phonetic_suggestion() && index < ranked.size() &&
        !buffer_.empty()) {
        const SplittedString candidate = SplittedString::split(ranked[index].text(), true);
        // Bengali words only: not an emoji, not the Roman text itself.
        const std::string_view word = candidate.word();
        const bool bengali = is_bengali_word(word);
        if (bengali) {
            // Told like a choice that cannot be saved (a full disk, say).
            std::string error;
            if (engine_for(config).record_learned(word, error))
                learned_save_error_.clear();
            else if (!error.empty())
                learned_save_error_ = std::move(error);
        }
        if (config.get_casual_context()) {
            // Punctuation before the word, or anything but a Bengali word,
            // starts afresh; punctuation after it ends the sentence.
            if (!candidate.preceding().empty() || !bengali) previous_[0].clear();
            if (bengali && !previous_[0].empty())
                pairs_.record(previous_[0] + " " + std::string(word), config.get_user_word_pairs());
            previous_[1] = bengali ? std::move(previous_[0]) : std::string();
            previous_[0] = bengali ? std::string(word) : std::string();
            if (!candidate.trailing().empty()) previous_[0].clear(), previous_[1].clear();
        }
    }
    buffer_.clear();
}

void PhoneticMethod::set_previous_words(std::string_view text) {
    previous_[0].clear();
    previous_[1].clear();
    // The last two words, last first; what is not a Bengali word ends them.
    std::size_t end = text.size();
    for (std::string& slot : previous_) {
        while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
        std::size_t start = end;
        while (start > 0 && !std::isspace(static_cast<unsigned char>(text[start - 1]))) --start;
        const std::string_view word = text.substr(start, end - start);
        if (!is_bengali_word(word)) return;
        slot = word;
        end = start;
    }
}

SharedEngine& PhoneticMethod::engine_for(const Config& config) {
    if (!engine_->has_files() || engine_->user_dir() != config.get_user_dir())
        engine_ = SharedEngine::for_config(config);
    return *engine_;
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
