// SPDX-License-Identifier: GPL-3.0-or-later
/* The time an application waits for Bengali spell checking through Enchant:
 * from asking the broker for a dictionary until the first check answers.
 * Prints "ready_ms=<ms> cpu_ms=<ms> provider=<name> correct=<0|1>" (wall
 * and CPU time of the process over that span); with --hold it then
 * waits for standard input to close, so that its memory can be read. The
 * tag "none" requests nothing: the host alone, as a baseline.
 *   spell_provider_ready TAG WORD [--hold] */
#include <enchant.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

static double clock_ms(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static double now_ms(void) { return clock_ms(CLOCK_MONOTONIC); }
static double cpu_ms(void) { return clock_ms(CLOCK_PROCESS_CPUTIME_ID); }

static void describe(const char *const tag, const char *const name, const char *const desc,
                     const char *const file, void *data) {
    (void)tag; (void)desc; (void)file;
    snprintf((char *)data, 64, "%s", name);
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: spell_provider_ready TAG WORD [--hold]\n");
        return 2;
    }
    const double start = now_ms();
    const double cpu_start = cpu_ms();
    EnchantBroker *broker = enchant_broker_init();
    if (strcmp(argv[1], "none") == 0) { /* the host alone, for a baseline */
        printf("ready_ms=%.2f cpu_ms=%.2f provider=none correct=0\n", now_ms() - start, cpu_ms() - cpu_start);
        fflush(stdout);
        char buffer[256];
        while (argc > 3 && fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
        enchant_broker_free(broker);
        return 0;
    }
    EnchantDict *dict = enchant_broker_request_dict(broker, argv[1]);
    if (dict == NULL) {
        fprintf(stderr, "no dictionary for %s\n", argv[1]);
        return 1;
    }
    const int result = enchant_dict_check(dict, argv[2], (ssize_t)strlen(argv[2]));
    const double ready = now_ms() - start;
    const double ready_cpu = cpu_ms() - cpu_start;
    char provider[64] = "?";
    enchant_dict_describe(dict, describe, provider);
    printf("ready_ms=%.2f cpu_ms=%.2f provider=%s correct=%d\n", ready, ready_cpu, provider, result == 0);
    fflush(stdout);
    if (argc > 3 && strcmp(argv[3], "--hold") == 0) {
        char buffer[256];
        while (fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
    }
    enchant_broker_free_dict(broker, dict);
    enchant_broker_free(broker);
    return 0;
}
