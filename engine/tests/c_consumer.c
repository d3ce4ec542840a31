// SPDX-License-Identifier: GPL-3.0-or-later
/* A plain C program built against the shared library alone, as an outside
 * user of zorel.h would build it: the header must compile as C and every
 * call must resolve in libzorel.so. Types "ami" and expects আমি first. */
#define _POSIX_C_SOURCE 200809L  /* mkdtemp */

#include <zorel.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(void) {
    char dir[] = "/tmp/zorel-c-consumer-XXXXXX";
    if (mkdtemp(dir) == NULL) {
        perror("mkdtemp");
        return 2;
    }
    ZorelConfig* config = zorel_config_new();
    if (!zorel_config_set_layout_file(config, "tenvo_phonetic") ||
        !zorel_config_set_user_dir(config, dir)) {
        fprintf(stderr, "configuration refused\n");
        return 1;
    }
    zorel_config_set_phonetic_suggestion(config, true);
    ZorelContext* context = zorel_context_new_with_config(config);
    ZorelSuggestion* suggestion = NULL;
    for (const char* c = "ami"; *c != '\0'; ++c) {
        zorel_suggestion_free(suggestion);
        suggestion = zorel_get_suggestion_for_key(context, tenvo_keycode_for_char((uint32_t)*c), 0, 0);
    }
    int status = 0;
    if (zorel_suggestion_is_empty(suggestion) || zorel_suggestion_get_length(suggestion) == 0) {
        fprintf(stderr, "no candidates for \"ami\"\n");
        status = 1;
    } else {
        char* first = zorel_suggestion_get_suggestion(suggestion, 0);
        if (strcmp(first, "\xE0\xA6\x86\xE0\xA6\xAE\xE0\xA6\xBF") != 0) {
            fprintf(stderr, "first candidate for \"ami\" is \"%s\", not \"আমি\"\n", first);
            status = 1;
        }
        zorel_string_free(first);
    }
    zorel_suggestion_free(suggestion);
    zorel_context_free(context);
    zorel_config_free(config);
    rmdir(dir);
    return status;
}
