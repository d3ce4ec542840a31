/*
 * Passes each input event of a context on to one Method, phonetic or fixed as the config asks.
 * Calls that can change the method take method_.exclusive() for their whole body, while the two
 * const queries take method_.shared(). Key and backspace events also hand over the context's own
 * data_ and config_.
 */
#include "engine/context.h"

#include "engine/fixed/method.h"
#include "engine/phonetic/method.h"

namespace zorel {

std::unique_ptr<Method> make_method(const Config& config) {
    if (config.is_phonetic()) return std::make_unique<PhoneticMethod>(config);
    return std::make_unique<FixedMethod>(config);
}

std::unique_ptr<ZorelContext> ZorelContext::new_with_config(const Config& config) {
    return std::make_unique<ZorelContext>(config);
}

// make_method reads the member config_, not the parameter, so config_ must be declared before
// method_ in the class.
ZorelContext::ZorelContext(const Config& config)
    : config_(config), data_(), method_(make_method(config_)) {}

ZorelContext::ZorelContext(const Config& config, std::unique_ptr<Method> method)
    : config_(config), data_(), method_(std::move(method)) {}

Suggestion ZorelContext::get_suggestion_for_key(KeyCode key, Modifiers modifier,
                                                std::uint8_t selection) {
    auto method = method_.exclusive();
    return (*method)->get_suggestion(key, modifier, selection, data_, config_);
}

Suggestion ZorelContext::backspace_event(bool ctrl) {
    auto method = method_.exclusive();
    return (*method)->backspace_event(ctrl, data_, config_);
}

void ZorelContext::candidate_committed(std::size_t index) {
    auto method = method_.exclusive();
    (*method)->candidate_committed(index, config_);
}

bool ZorelContext::ongoing_input_session() const {
    auto method = method_.shared();
    return (*method)->ongoing_input_session();
}

std::string ZorelContext::last_save_error() const {
    auto method = method_.shared();
    return (*method)->last_save_error();
}

void ZorelContext::finish_input_session() {
    auto method = method_.exclusive();
    (*method)->finish_input_session();
}

void ZorelContext::update_engine(const Config& config) {
    auto method = method_.exclusive();
    // config_ still holds the previous settings here. A changed layout path swaps in a new Method,
    // so state held by the old object goes with it; an unchanged path keeps the object.
    if (config.get_layout_file_path() != config_.get_layout_file_path()) {
        // The old method writes its files as it goes, so the new one reads
        // them complete; build it before dropping the old one.
        std::unique_ptr<Method> replacement = make_method(config);
        *method = std::move(replacement);
    } else {
        (*method)->update_engine(config);
    }
    // Stored last, since the path comparison needs the old value; if make_method throws, the old
    // method and old config_ stay paired.
    config_ = config;
}

}  // namespace zorel
