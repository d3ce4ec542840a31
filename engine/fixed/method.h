// SPDX-License-Identifier: GPL-3.0-or-later
// Typing by a fixed Bengali keyboard layout read from a layout file.
#pragma once

#include "engine/fixed/layout.h"
#include "engine/method/method.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorel {

class FixedMethod : public Method {
public:
    // Reads the layout through config.get_layout(); a layout that cannot be
    // read gives a method whose keys produce nothing.
    explicit FixedMethod(const Config& config);

    Suggestion get_suggestion(KeyCode key, Modifiers modifier, std::uint8_t selection,
                              const Data& data, const Config& config) override;
    void candidate_committed(std::size_t index, const Config& config) override;
    void update_engine(const Config& config) override;
    bool ongoing_input_session() const override;
    void finish_input_session() override;
    Suggestion backspace_event(bool ctrl, const Data& data, const Config& config) override;

    // The Bengali text typed in this session (for inspection by tools and tests).
    const std::string& buffer() const { return buffer_; }

private:
    // A pre-base vowel sign typed ahead of its consonant, when the old kar
    // order is on: 0 or one of ি, ে, ৈ.
    using PendingKar = char32_t;

    void insert(std::string_view text, const Config& config);
    void insert_ya_phala(const Config& config);
    void insert_old_reph();
    void insert_after_old_kar_order(std::string_view text);
    void place_vowel_sign(char32_t sign, const Config& config);
    Suggestion create_suggestion(const Data& data, const Config& config);
    Suggestion current_state(const Config& config) const;
    void clear();

    std::string buffer_;
    std::string typed_;
    std::vector<Rank> ranks_;
    Layout layout_table_;
    PendingKar pending_kar_ = 0;
};

}  // namespace zorel
