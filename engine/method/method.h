// SPDX-License-Identifier: GPL-3.0-or-later
// The typing-method interface: one implementation per way of typing, chosen
// when the context is made. Every operation gets the context's data store
// and configuration; a method keeps no reference to either.
#pragma once

#include "engine/data/data.h"
#include "engine/method/config.h"
#include "engine/method/keycodes.h"
#include "engine/method/suggestion.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorel {

class Method {
public:
    virtual ~Method() = default;

    // A key press; `selection` is the candidate the caller has highlighted.
    virtual Suggestion get_suggestion(KeyCode key, Modifiers modifier, std::uint8_t selection,
                                      const Data& data, const Config& config) = 0;
    // The caller committed candidate `index` of the last list; ends the word.
    virtual void candidate_committed(std::size_t index, const Config& config) = 0;
    // The configuration changed but the layout stayed the same.
    virtual void update_engine(const Config& config) = 0;
    // Whether something is typed and not yet committed.
    virtual bool ongoing_input_session() const = 0;
    // Drops what is typed without committing.
    virtual void finish_input_session() = 0;
    // Backspace; `ctrl` deletes the whole typed word.
    virtual Suggestion backspace_event(bool ctrl, const Data& data, const Config& config) = 0;
    // Why the last write of a user file failed (its path and the system's
    // reason); empty when the last write succeeded or none was needed.
    virtual std::string last_save_error() const { return {}; }
    // The words committed before the caret, for ranking by context: the
    // last one or two words of `text`; empty forgets them.
    virtual void set_previous_words(std::string_view /*text*/) {}
};

}  // namespace zorel
