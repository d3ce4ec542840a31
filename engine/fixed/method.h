// Typing by a fixed Bengali keyboard layout read from a layout file.
#pragma once

#include "engine/method.h"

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
};

}  // namespace zorel
