// SPDX-License-Identifier: GPL-3.0-or-later
/* Preloaded into enchant-2 by the provider test only. Enchant 2.3 loads
 * provider modules from the one directory fixed when it was built, with no
 * setting to add another, so this shim sends look-ups of that directory to
 * $KOLMIRA_TEST_ENCHANT_MODULE_DIR instead. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <glib.h>
#include <gmodule.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char *redirect(const char *path, char *buffer, size_t size) {
    const char *target = getenv("KOLMIRA_TEST_ENCHANT_MODULE_DIR");
    const size_t n = strlen(SYSTEM_MODULE_DIR);
    if (target == NULL || path == NULL || strncmp(path, SYSTEM_MODULE_DIR, n) != 0 ||
        (path[n] != '\0' && path[n] != '/'))
        return path;
    if (snprintf(buffer, size, "%s%s", target, path + n) >= (int)size) return path;
    return buffer;
}

GDir *g_dir_open(const gchar *path, guint flags, GError **error) {
    GDir *(*real)(const gchar *, guint, GError **) =
        (GDir * (*)(const gchar *, guint, GError **)) dlsym(RTLD_NEXT, "g_dir_open");
    char buffer[4096];
    return real(redirect(path, buffer, sizeof buffer), flags, error);
}

GModule *g_module_open(const gchar *file, GModuleFlags flags) {
    GModule *(*real)(const gchar *, GModuleFlags) =
        (GModule * (*)(const gchar *, GModuleFlags)) dlsym(RTLD_NEXT, "g_module_open");
    char buffer[4096];
    return real(redirect(file, buffer, sizeof buffer), flags);
}
