// SPDX-License-Identifier: GPL-3.0-or-later
/* Presses keys in a KWin Wayland session through KWin's fake-input protocol,
 * as xdotool does on X11 (KWin offers no virtual keyboard to clients). The
 * keys pass through the input method like a keyboard's.
 *
 *   kwin-type DELAY_MS type TEXT     (letters, digits, space . , ? /)
 *   kwin-type DELAY_MS key NAME...   (a character, space, BackSpace, Return,
 *                                     Escape, Tab, Left, Right, Up, Down,
 *                                     or ctrl+ one of these)
 *
 * KWin offers the protocol only to programs it trusts, or to all when it runs
 * with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1, as desktop-check-wayland starts it. */
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>
#include "fake-input-client.h"

static struct org_kde_kwin_fake_input* fake;
static void global(void* d, struct wl_registry* r, uint32_t name, const char* iface,
                   uint32_t version) {
    (void)d;
    if (strcmp(iface, "org_kde_kwin_fake_input") == 0 && version >= 4)
        fake = wl_registry_bind(r, name, &org_kde_kwin_fake_input_interface, 4);
}
static void global_remove(void* d, struct wl_registry* r, uint32_t n) {
    (void)d;
    (void)r;
    (void)n;
}
static const struct wl_registry_listener listener = {global, global_remove};
static struct wl_display* display;
static long delay_ms;

static void pause_ms(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}
static void send_key(int code, int pressed) {
    org_kde_kwin_fake_input_keyboard_key(fake, code, pressed);
    wl_display_roundtrip(display);
}
static void tap(int code, int shift, int ctrl) {
    /* A modifier held a moment before its key, as a hand does. */
    if (ctrl) send_key(KEY_LEFTCTRL, 1);
    if (shift) send_key(KEY_LEFTSHIFT, 1);
    if (ctrl || shift) pause_ms(30);
    send_key(code, 1);
    send_key(code, 0);
    if (shift) send_key(KEY_LEFTSHIFT, 0);
    if (ctrl) send_key(KEY_LEFTCTRL, 0);
    pause_ms(delay_ms);
}
static int letter_code(char c) {
    static const int letters[26] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                    KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                    KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
    static const int digits[10] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4,
                                   KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
    if (c >= 'a' && c <= 'z') return letters[c - 'a'];
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
    if (c >= '0' && c <= '9') return digits[c - '0'];
    switch (c) {
        case ' ': return KEY_SPACE;
        case '.': return KEY_DOT;
        case ',': return KEY_COMMA;
        case '?':
        case '/': return KEY_SLASH;
        default: return -1;
    }
}
static void type_char(char c) {
    int code = letter_code(c);
    if (code < 0) {
        fprintf(stderr, "kwin-type: no key for '%c'\n", c);
        exit(2);
    }
    tap(code, (c >= 'A' && c <= 'Z') || c == '?', 0);
}
static void key_name(const char* name) {
    static const struct {
        const char* name;
        int code;
    } named[] = {{"space", KEY_SPACE},  {"BackSpace", KEY_BACKSPACE},
                 {"Return", KEY_ENTER}, {"Escape", KEY_ESC},
                 {"Tab", KEY_TAB},      {"Left", KEY_LEFT},
                 {"Right", KEY_RIGHT},  {"Up", KEY_UP},
                 {"Down", KEY_DOWN}};
    int ctrl = strncmp(name, "ctrl+", 5) == 0;
    if (ctrl) name += 5;
    for (size_t i = 0; i < sizeof named / sizeof named[0]; ++i)
        if (strcmp(name, named[i].name) == 0) {
            tap(named[i].code, 0, ctrl);
            return;
        }
    if (strlen(name) == 1 && letter_code(name[0]) >= 0) {
        tap(letter_code(name[0]), 0, ctrl);
        return;
    }
    fprintf(stderr, "kwin-type: unknown key %s\n", name);
    exit(2);
}
int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: kwin-type DELAY_MS type TEXT | key NAME...\n");
        return 2;
    }
    delay_ms = atol(argv[1]);
    display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin-type: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, NULL);
    wl_display_roundtrip(display);
    if (!fake) {
        fprintf(stderr, "kwin-type: the compositor offers no fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "kwin-type", "desktop check");
    wl_display_roundtrip(display);
    if (strcmp(argv[2], "type") == 0) {
        for (const char* c = argv[3]; *c; ++c) type_char(*c);
    } else {
        for (int i = 3; i < argc; ++i) key_name(argv[i]);
    }
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
