// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/interface/context.h"

#include "engine/fixed/method.h"
#include "engine/phonetic/method.h"

namespace zorel {

// Chooses the typing method for a configuration and passes the typing calls on to it. The context
// owns the configuration copy and the data store and lends them to the method call by call, so a
// key is handled with the settings current at that moment. Calls that drive input reach the method
// through exclusive(), the two const queries through shared(). update_engine() is the one place
// where the method is swapped.
std::unique_ptr<Method> make_method(const Config& config) {
    if (config.is_phonetic()) return std::make_unique<PhoneticMethod>(config);
    return std::make_unique<FixedMethod>(config);
}

std::unique_ptr<TypingContext> TypingContext::new_with_config(const Config& config) {
    return std::make_unique<TypingContext>(config);
}

// Members are built in declaration order, so config_ is already complete when make_method() reads
// it.
TypingContext::TypingContext(const Config& config)
    : config_(config), data_(), method_(make_method(config_)) {}

TypingContext::TypingContext(const Config& config, std::unique_ptr<Method> method)
    : config_(config), data_(), method_(std::move(method)) {}

Suggestion TypingContext::get_suggestion_for_key(KeyCode key, Modifiers modifier,
                                                 std::uint8_t selection) {
    auto method = method_.exclusive();
    return (*method)->get_suggestion(key, modifier, selection, data_, config_);
}

Suggestion TypingContext::backspace_event(bool ctrl) {
    auto method = method_.exclusive();
    return (*method)->backspace_event(ctrl, data_, config_);
}

void TypingContext::candidate_committed(std::size_t index) {
    auto method = method_.exclusive();
    (*method)->candidate_committed(index, config_);
}

bool TypingContext::ongoing_input_session() const {
    auto method = method_.shared();
    return (*method)->ongoing_input_session();
}

std::string TypingContext::last_save_error() const {
    auto method = method_.shared();
    return (*method)->last_save_error();
}

void TypingContext::set_previous_words(std::string_view text) {
    auto method = method_.exclusive();
    (*method)->set_previous_words(text);
}

void TypingContext::finish_input_session() {
    auto method = method_.exclusive();
    (*method)->finish_input_session();
}

void TypingContext::update_engine(const Config& config) {
    auto method = method_.exclusive();
    // This needs the old config_, so the new one is stored only at the end. Changing just the
    // smart quote option takes the else branch and keeps the method.
    if (config.get_layout_file_path() != config_.get_layout_file_path()) {
        // The old method writes its files as it goes, so the new one reads
        // them complete; build it before dropping the old one.
        std::unique_ptr<Method> replacement = make_method(config);
        *method = std::move(replacement);
    } else {
        (*method)->update_engine(config);
    }
    // If building the replacement throws, this is not reached, and the old method and old
    // configuration still match.
    config_ = config;
}

}  // namespace zorel
