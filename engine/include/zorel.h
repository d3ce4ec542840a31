// SPDX-License-Identifier: GPL-3.0-or-later
/*
 * zorel: the Kolmira typing engine, C interface.
 *
 * Three opaque handles (configuration, context, suggestion) and owned
 * NUL-terminated UTF-8 strings. Every string returned here is a fresh copy
 * owned by the caller and released with zorel_string_free(). Misuse (a null
 * handle, a wrong suggestion variant, an index out of range, an undefined key
 * code) stops the process with an assertion message.
 */
#ifndef ZOREL_H
#define ZOREL_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(ZOREL_BUILDING)
#define ZOREL_API __attribute__((visibility("default")))
#else
#define ZOREL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZorelConfig ZorelConfig;
typedef struct ZorelContext ZorelContext;
typedef struct ZorelSuggestion ZorelSuggestion;

/* Modifier flags passed with a key. */
#define ZOREL_MODIFIER_SHIFT ((uint8_t)1)
#define ZOREL_MODIFIER_ALTGR ((uint8_t)2)

/* Key codes: the main-keyboard code typing a printable ASCII character
 * (33..126), or 0 for anything else (0 is not a key code). */
ZOREL_API uint16_t tenvo_keycode_for_char(uint32_t c);

/* Configuration. */
ZOREL_API ZorelConfig* zorel_config_new(void);
ZOREL_API void zorel_config_free(ZorelConfig* config);
/* The path setters store a path that names an existing file or directory
 * and return true; a missing path, or one that is not valid UTF-8, is
 * refused: false, and the configuration keeps its previous path. */
ZOREL_API bool zorel_config_set_layout_file(ZorelConfig* config, const char* path);
ZOREL_API bool zorel_config_set_database_dir(ZorelConfig* config, const char* path);
ZOREL_API bool zorel_config_set_user_dir(ZorelConfig* config, const char* path);
ZOREL_API void zorel_config_set_suggestion_include_english(ZorelConfig* config, bool on);
ZOREL_API void zorel_config_set_phonetic_suggestion(ZorelConfig* config, bool on);
ZOREL_API void zorel_config_set_fixed_suggestion(ZorelConfig* config, bool on);
ZOREL_API void zorel_config_set_fixed_auto_vowel(ZorelConfig* config, bool on);
ZOREL_API void zorel_config_set_fixed_auto_chandra(ZorelConfig* config, bool on);
ZOREL_API void zorel_config_set_fixed_traditional_kar(ZorelConfig* config, bool on);
ZOREL_API void zorel_config_set_fixed_old_reph(ZorelConfig* config, bool on);
ZOREL_API void zorel_config_set_fixed_numpad(ZorelConfig* config, bool on);
ZOREL_API void zorel_config_set_fixed_old_kar_order(ZorelConfig* config, bool on);
ZOREL_API void zorel_config_set_ansi_encoding(ZorelConfig* config, bool on);
ZOREL_API void zorel_config_set_smart_quote(ZorelConfig* config, bool on);
/* Casual typing (default off): the phonetic candidates also cover chat
 * spellings and English words, ranked by fit, word frequency and what this
 * user has committed before (counted in the user directory). */
ZOREL_API void zorel_config_set_casual_typing(ZorelConfig* config, bool on);
/* The learned spelling model (default off; acts only with casual typing on):
 * how well the typed letters fit each candidate comes from the model, and
 * the likeliest Bengali spellings of the typed word join the candidates even
 * when no word list holds them. The model is read from the file given by
 * zorel_config_set_spelling_model_file (the path is copied; the file is
 * mapped read-only once per process and shared by every context). A missing,
 * truncated, corrupt or foreign file is reported once on standard error and
 * typing goes on as with the model off. */
ZOREL_API void zorel_config_set_spelling_model(ZorelConfig* config, bool on);
ZOREL_API bool zorel_config_set_spelling_model_file(ZorelConfig* config, const char* path);

/* Context. */
ZOREL_API ZorelContext* zorel_context_new_with_config(const ZorelConfig* config);
ZOREL_API void zorel_context_free(ZorelContext* context);
ZOREL_API void zorel_context_update_engine(ZorelContext* context, const ZorelConfig* config);
ZOREL_API ZorelSuggestion* zorel_get_suggestion_for_key(ZorelContext* context, uint16_t key,
                                                        uint8_t modifier, uint8_t selection);
ZOREL_API ZorelSuggestion* zorel_context_backspace_event(ZorelContext* context, bool ctrl);
ZOREL_API void zorel_context_candidate_committed(ZorelContext* context, size_t index);
ZOREL_API bool zorel_context_ongoing_input_session(ZorelContext* context);
ZOREL_API void zorel_context_finish_input_session(ZorelContext* context);
/* Why the last write of a user file (the remembered choices, or the words
 * counted with casual typing) failed, or why one was refused when it was
 * read (a symbolic link, a FIFO): "<the system's reason>: <path>", the reason
 * first so that a narrow status line still shows it; null when the last
 * write succeeded or none was due. Free with zorel_string_free. */
ZOREL_API char* zorel_context_last_save_error(ZorelContext* context);

/* Suggestion. */
ZOREL_API void zorel_suggestion_free(ZorelSuggestion* suggestion);
ZOREL_API bool zorel_suggestion_is_lonely(const ZorelSuggestion* suggestion);
ZOREL_API bool zorel_suggestion_is_empty(const ZorelSuggestion* suggestion);
ZOREL_API size_t zorel_suggestion_get_length(const ZorelSuggestion* suggestion);
ZOREL_API char* zorel_suggestion_get_suggestion(const ZorelSuggestion* suggestion, size_t index);
ZOREL_API char* zorel_suggestion_get_auxiliary_text(const ZorelSuggestion* suggestion);
ZOREL_API size_t zorel_suggestion_previously_selected_index(const ZorelSuggestion* suggestion);
ZOREL_API char* zorel_suggestion_get_lonely_suggestion(const ZorelSuggestion* suggestion);
ZOREL_API char* zorel_suggestion_get_pre_edit_text(const ZorelSuggestion* suggestion, size_t index);

/* Whole texts, converted word by word as typing each word gives it, the
 * white space between words kept; no user file is read. `flags` combine the
 * ZOREL_CONVERT_* values. Free the result with zorel_string_free. */
#define ZOREL_CONVERT_CASUAL ((uint32_t)1)          /* casual typing's first candidate */
#define ZOREL_CONVERT_STRAIGHT_QUOTES ((uint32_t)2) /* keep quotes straight */
#define ZOREL_CONVERT_RAW ((uint32_t)4)             /* the text as one piece */
ZOREL_API char* zorel_convert_text(const char* text, uint32_t flags);

/* Spelling: whether `word` (Bengali, UTF-8) is one of the built-in word
 * list's words. */
ZOREL_API bool zorel_word_is_known(const char* word);

/* Strings. */
ZOREL_API void zorel_string_free(char* string);

#ifdef __cplusplus
}
#endif

#endif /* ZOREL_H */
