// SPDX-License-Identifier: GPL-3.0-or-later
// The C interface: thin wrappers that check their handles, convert strings
// and call the engine. Misuse stops the process with an assertion message;
// no exception ever crosses into the caller.
#include "engine/include/zorel.h"

#include "engine/base/contract.h"
#include "engine/base/utf8.h"
#include "engine/interface/context.h"
#include "engine/interface/text_conversion.h"
#include "engine/method/config.h"
#include "engine/method/suggestion.h"
#include "engine/phonetic/shared_engine.h"
#include "engine/search/fst.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace {

using zorel::contract_violation;

// Hands engine objects to C callers as opaque pointers and turns those pointers back into objects
// on the way in. A caller makes a configuration, fills it in and creates a context from it; key
// and backspace calls on the context then return suggestions, which are read through their own
// functions. Each object handed out belongs to the caller and goes back through the free function
// of its kind, while returned text copies go to zorel_string_free(). Work that may throw runs
// inside guarded(), and the *_of() helpers do the null check and the cast.
constexpr std::string_view NULL_HANDLE = "assertion failed: !ptr.is_null()";

// Runs `body`, turning any escaping exception into a stop of the process.
template <class Body>
auto guarded(Body&& body) noexcept -> decltype(body()) {
    // The return type follows the body, so the same wrapper serves setters that return nothing and
    // calls that return a pointer.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to come first. The message is
        // a plain literal, whereas the next handler builds a string, which itself needs memory.
        contract_violation("out of memory");
    } catch (const std::exception& error) {
        contract_violation(std::string("zorel: unexpected failure: ") + error.what());
    } catch (...) {
        contract_violation("zorel: unexpected failure");
    }
}

// Checks for null only; a dangling pointer or a handle of another kind is not detected, so callers
// must not use a handle after freeing it.
template <class T>
void require(const T* handle) {
    if (handle == nullptr) contract_violation(NULL_HANDLE);
}

// The cast undoes the one in zorel_config_new(): the pointer has to come from there, because
// ZorelConfig is only a label for a zorel::Config.
zorel::Config& config_of(ZorelConfig* handle) {
    require(handle);
    return *reinterpret_cast<zorel::Config*>(handle);
}

const zorel::Config& config_of(const ZorelConfig* handle) {
    require(handle);
    return *reinterpret_cast<const zorel::Config*>(handle);
}

zorel::TypingContext& context_of(ZorelContext* handle) {
    require(handle);
    return *reinterpret_cast<zorel::TypingContext*>(handle);
}

const zorel::Suggestion& suggestion_of(const ZorelSuggestion* handle) {
    require(handle);
    return *reinterpret_cast<const zorel::Suggestion*>(handle);
}

// Moves the suggestion to the heap so that it outlives the call that produced it; it stays
// allocated until zorel_suggestion_free().
ZorelSuggestion* hand_out(zorel::Suggestion suggestion) {
    return reinterpret_cast<ZorelSuggestion*>(new zorel::Suggestion(std::move(suggestion)));
}

// A caller-owned NUL-terminated copy, released by zorel_string_free().
char* copy_string(std::string_view text) {
    // One byte more than the text for the terminator: 5 bytes of text take 6. malloc() is used
    // because zorel_string_free() releases with free(). An empty text still gives an allocated
    // empty string, not NULL.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr) contract_violation("out of memory");
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// The path, or nothing when it is not valid UTF-8: a path the engine
// cannot hold (its strings are UTF-8) is refused like a missing one.
std::optional<std::string_view> path_argument(const char* path) {
    // Must precede the string_view below, which measures the string and may not be given a null
    // pointer.
    if (path == nullptr) contract_violation(NULL_HANDLE);
    const std::string_view text(path);
    if (!zorel::utf8::is_valid(text)) return std::nullopt;
    return text;
}

}  // namespace

extern "C" {

ZorelConfig* zorel_config_new(void) {
    // The constructor works out the user directory and allocates strings, so it too runs inside
    // guarded().
    return guarded([] { return reinterpret_cast<ZorelConfig*>(new zorel::Config()); });
}

void zorel_config_free(ZorelConfig* config) {
    // Deleting NULL does nothing, so the free functions accept it, unlike the calls that go
    // through require(). The cast back to the real type is what makes the destructor run.
    guarded([&] { delete reinterpret_cast<zorel::Config*>(config); });
}

bool zorel_config_set_layout_file(ZorelConfig* config, const char* path) {
    return guarded([&] {
        const auto text = path_argument(path);
        // For text that is not valid UTF-8, && stops here: the result is false and the
        // configuration is untouched. Otherwise the result is the setter's own, false when it
        // refuses the path.
        return text && config_of(config).set_layout_file_path(*text);
    });
}

bool zorel_config_set_database_dir(ZorelConfig* config, const char* path) {
    return guarded([&] {
        const auto text = path_argument(path);
        return text && config_of(config).set_database_dir(*text);
    });
}

bool zorel_config_set_user_dir(ZorelConfig* config, const char* path) {
    return guarded([&] {
        const auto text = path_argument(path);
        return text && config_of(config).set_user_dir(*text);
    });
}

void zorel_config_set_suggestion_include_english(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_suggestion_include_english(on); });
}

void zorel_config_set_phonetic_suggestion(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_phonetic_suggestion(on); });
}

void zorel_config_set_fixed_suggestion(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_fixed_suggestion(on); });
}

void zorel_config_set_fixed_auto_vowel(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_fixed_auto_vowel(on); });
}

void zorel_config_set_fixed_auto_chandra(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_fixed_auto_chandra(on); });
}

void zorel_config_set_fixed_traditional_kar(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_fixed_traditional_kar(on); });
}

void zorel_config_set_fixed_old_reph(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_fixed_old_reph(on); });
}

void zorel_config_set_fixed_numpad(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_fixed_numpad(on); });
}

void zorel_config_set_fixed_old_kar_order(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_fixed_old_kar_order(on); });
}

void zorel_config_set_ansi_encoding(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_ansi_encoding(on); });
}

void zorel_config_set_smart_quote(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_smart_quote(on); });
}

void zorel_config_set_casual_typing(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_casual_typing(on); });
}

void zorel_config_set_casual_context(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_casual_context(on); });
}

void zorel_config_set_spelling_model(ZorelConfig* config, bool on) {
    guarded([&] { config_of(config).set_spelling_model(on); });
}

bool zorel_config_set_spelling_model_file(ZorelConfig* config, const char* path) {
    return guarded([&] {
        const auto text = path_argument(path);
        if (!text) return false;
        // This setter stores the path without looking for the file, so true means only that the
        // text was valid UTF-8, not that a model exists there.
        config_of(config).set_spelling_model_file(*text);
        return true;
    });
}

ZorelContext* zorel_context_new_with_config(const ZorelConfig* config) {
    return guarded([&] {
        // release() passes ownership to the caller, who ends it with zorel_context_free(). The
        // context copies the configuration, so the caller may free or change its own afterwards;
        // later changes take effect only through zorel_context_update_engine().
        return reinterpret_cast<ZorelContext*>(
            zorel::TypingContext::new_with_config(config_of(config)).release());
    });
}

void zorel_context_free(ZorelContext* context) {
    guarded([&] { delete reinterpret_cast<zorel::TypingContext*>(context); });
}

void zorel_context_update_engine(ZorelContext* context, const ZorelConfig* config) {
    guarded([&] {
        zorel::TypingContext& engine = context_of(context);
        // Checked here rather than by config_of() so that the message tells a null configuration
        // from a null context, which was checked just before.
        if (config == nullptr) contract_violation("assertion failed: !config.is_null()");
        engine.update_engine(*reinterpret_cast<const zorel::Config*>(config));
    });
}

ZorelSuggestion* zorel_get_suggestion_for_key(ZorelContext* context, uint16_t key, uint8_t modifier,
                                              uint8_t selection) {
    return guarded([&] {
        // Each key yields a new suggestion object, to be freed even when it turns out to be empty.
        return hand_out(context_of(context).get_suggestion_for_key(key, modifier, selection));
    });
}

ZorelSuggestion* zorel_context_backspace_event(ZorelContext* context, bool ctrl) {
    return guarded([&] { return hand_out(context_of(context).backspace_event(ctrl)); });
}

void zorel_context_candidate_committed(ZorelContext* context, size_t index) {
    guarded([&] { context_of(context).candidate_committed(index); });
}

bool zorel_context_ongoing_input_session(ZorelContext* context) {
    return guarded([&] { return context_of(context).ongoing_input_session(); });
}

char* zorel_context_last_save_error(ZorelContext* context) {
    return guarded([&]() -> char* {
        const std::string error = context_of(context).last_save_error();
        // NULL stands for "no error", so the caller need not compare text; a non-null result is a
        // copy to be freed.
        return error.empty() ? nullptr : copy_string(error);
    });
}

void zorel_context_forget_previous_words(ZorelContext* context) {
    // The empty view has the same effect as passing NULL to zorel_context_set_previous_words().
    guarded([&] { context_of(context).set_previous_words({}); });
}

void zorel_context_set_previous_words(ZorelContext* context, const char* text) {
    guarded([&] {
        // A string_view may not be built from a null pointer, so NULL is turned into an empty view
        // first.
        context_of(context).set_previous_words(text == nullptr ? std::string_view() : text);
    });
}

void zorel_context_finish_input_session(ZorelContext* context) {
    guarded([&] { context_of(context).finish_input_session(); });
}

void zorel_suggestion_free(ZorelSuggestion* suggestion) {
    guarded([&] { delete reinterpret_cast<zorel::Suggestion*>(suggestion); });
}

bool zorel_suggestion_is_lonely(const ZorelSuggestion* suggestion) {
    return guarded([&] { return suggestion_of(suggestion).is_lonely(); });
}

bool zorel_suggestion_is_empty(const ZorelSuggestion* suggestion) {
    return guarded([&] { return suggestion_of(suggestion).is_empty(); });
}

size_t zorel_suggestion_get_length(const ZorelSuggestion* suggestion) {
    return guarded([&] { return suggestion_of(suggestion).len(); });
}

char* zorel_suggestion_get_suggestion(const ZorelSuggestion* suggestion, size_t index) {
    return guarded([&] {
        const auto& texts = suggestion_of(suggestion).get_suggestions();
        // Valid indexes run from 0 to length - 1: with 3 texts, index 2 is copied and index 3
        // stops the process, with both numbers in the message.
        if (index >= texts.size()) {
            contract_violation("assertion failed: index < len() in get_suggestion (index " +
                               std::to_string(index) + ", length " + std::to_string(texts.size()) +
                               ")");
        }
        return copy_string(texts[index]);
    });
}

char* zorel_suggestion_get_auxiliary_text(const ZorelSuggestion* suggestion) {
    return guarded([&] { return copy_string(suggestion_of(suggestion).get_auxiliary_text()); });
}

size_t zorel_suggestion_previously_selected_index(const ZorelSuggestion* suggestion) {
    return guarded([&] { return suggestion_of(suggestion).previously_selected_index(); });
}

char* zorel_suggestion_get_lonely_suggestion(const ZorelSuggestion* suggestion) {
    return guarded([&] { return copy_string(suggestion_of(suggestion).get_lonely_suggestion()); });
}

char* zorel_suggestion_get_pre_edit_text(const ZorelSuggestion* suggestion, size_t index) {
    return guarded([&] { return copy_string(suggestion_of(suggestion).get_pre_edit_text(index)); });
}

char* zorel_convert_text(const char* text, uint32_t flags) {
    // Conversion to string_view further down would read through the pointer, so null is ruled out
    // first.
    if (text == nullptr) contract_violation(NULL_HANDLE);
    return guarded([&] {
        zorel::TextConversionOptions options;
        // All three options are set from the flags, replacing the struct's defaults: flags of 0
        // mean no casual typing, although the struct starts with it on.
        options.casual = flags & ZOREL_CONVERT_CASUAL;
        // This flag is inverted: typographic quotes are on unless the caller asks for straight
        // ones.
        options.smart_quotes = !(flags & ZOREL_CONVERT_STRAIGHT_QUOTES);
        // Raw wins over the other two, since the converter tests it first and then neither splits
        // words nor touches quotes.
        options.raw = flags & ZOREL_CONVERT_RAW;
        // Each call builds a converter of its own, so words remembered by casual conversion are
        // reused within one text but not between calls.
        return copy_string(zorel::convert_text(text, options));
    });
}

bool zorel_word_is_known(const char* word) {
    if (word == nullptr) contract_violation(NULL_HANDLE);
    // Looks in the built-in word list, so neither a context nor a configuration is needed.
    return guarded([&] { return zorel::builtin_words().contains(word); });
}

// Only for strings made by copy_string(); NULL is accepted, as free() ignores it.
void zorel_string_free(char* string) { std::free(string); }

// Not a copy_string() result, so the caller must not pass it to zorel_string_free().
const char* zorel_version(void) { return ZOREL_VERSION; }

void zorel_engine_preload(const ZorelConfig* config) {
    guarded([&] { zorel::SharedEngine::preload(config_of(config)); });
}

}  // extern "C"
