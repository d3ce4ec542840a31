// Temporary definition so the engine links until the fixed-layout method
// lands: every key produces nothing.
#include "engine/fixed/method.h"

namespace zorel {

FixedMethod::FixedMethod(const Config&) {}

Suggestion FixedMethod::get_suggestion(KeyCode, Modifiers, std::uint8_t, const Data&,
                                       const Config&) {
    return Suggestion::empty();
}
void FixedMethod::candidate_committed(std::size_t, const Config&) {}
void FixedMethod::update_engine(const Config&) {}
bool FixedMethod::ongoing_input_session() const { return false; }
void FixedMethod::finish_input_session() {}
Suggestion FixedMethod::backspace_event(bool, const Data&, const Config&) {
    return Suggestion::empty();
}

}  // namespace zorel
