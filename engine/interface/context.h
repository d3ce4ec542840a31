// SPDX-License-Identifier: GPL-3.0-or-later
// One engine instance: its own configuration copy, the built-in data store
// and one typing method, to which every key, backspace, commit and session
// query is forwarded.
#pragma once

#include "engine/base/guarded_cell.h"
#include "engine/data/data.h"
#include "engine/method/config.h"
#include "engine/method/keycodes.h"
#include "engine/method/method.h"
#include "engine/method/suggestion.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zorel {

// The method for a configuration: the phonetic method for the phonetic
// layout, the fixed-layout method for anything else (the empty layout too).
std::unique_ptr<Method> make_method(const Config& config);

class TypingContext {
public:
    // Copies `config`, builds the data store, then the method.
    static std::unique_ptr<TypingContext> new_with_config(const Config& config);

    explicit TypingContext(const Config& config);
    // For tests and tools that bring their own method.
    TypingContext(const Config& config, std::unique_ptr<Method> method);

    Suggestion get_suggestion_for_key(KeyCode key, Modifiers modifier, std::uint8_t selection);
    Suggestion backspace_event(bool ctrl);
    void candidate_committed(std::size_t index);
    bool ongoing_input_session() const;
    void finish_input_session();
    // Why the last write of a user file failed; empty when it did not.
    std::string last_save_error() const;
    // The words before the caret (see zorel_context_set_previous_words).
    void set_previous_words(std::string_view text);

    // A different layout replaces the method (dropping what was typed); the
    // same layout lets the method refresh itself. The new configuration is
    // copied either way; the data store is kept.
    void update_engine(const Config& config);

    const Config& config() const { return config_; }

private:
    // Declared in this order so that the method is destroyed first.
    Config config_;
    Data data_;
    GuardedCell<std::unique_ptr<Method>> method_;
};

}  // namespace zorel
