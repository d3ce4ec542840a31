// SPDX-License-Identifier: GPL-3.0-or-later
// Kolmira's settings window for IBus desktops (the engine's setup program
// and its "Kolmira settings…" menu item): one switch per shared setting,
// read from and written to the same store as `kolmira settings` and the
// engine's menu. Changes made elsewhere show at once.
#include "app/settings/kolmira_settings.h"
#include "frontend/ibus/glib_main_queue.h"

#include <gtk/gtk.h>

#include <functional>
#include <vector>

namespace {

using kolmira::CandidateOrientation;
using kolmira::KolmiraSettings;

struct Switch {
    const char* label;
    std::function<bool()> read;
    std::function<void(bool)> write;
    GtkWidget* button = nullptr;
};

std::vector<Switch>& switches() {
    static std::vector<Switch> all = {
        {"Phonetic only mode (no word suggestions)", [] { return KolmiraSettings::phoneticOnlyMode(); },
         [](bool on) { KolmiraSettings::setPhoneticOnlyMode(on); }},
        {"Casual typing (chat spellings, common words first)", [] { return KolmiraSettings::casualTyping(); },
         [](bool on) { KolmiraSettings::setCasualTyping(on); }},
        {"Vertical candidates",
         [] { return KolmiraSettings::candidateOrientation() == CandidateOrientation::vertical; },
         [](bool on) {
             KolmiraSettings::setCandidateOrientation(on ? CandidateOrientation::vertical
                                                         : CandidateOrientation::horizontal);
         }},
        // Further shared settings get a row here.
    };
    return all;
}

bool updating = false;

void showSettings() {
    updating = true;
    for (auto& s : switches()) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(s.button), s.read());
    updating = false;
}

void toggled(GtkToggleButton* button, gpointer data) {
    if (updating) return;
    auto& s = switches()[static_cast<std::size_t>(GPOINTER_TO_INT(data))];
    bool on = gtk_toggle_button_get_active(button);
    // Only what changed is written: every write tells every engine.
    if (on != s.read()) s.write(on);
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    kolmira::GLibMainQueue::instance();

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Kolmira settings");
    gtk_window_set_icon_name(GTK_WINDOW(window), "kolmira");
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 18);
    for (std::size_t i = 0; i < switches().size(); ++i) {
        Switch& s = switches()[i];
        s.button = gtk_check_button_new_with_label(s.label);
        g_signal_connect(s.button, "toggled", G_CALLBACK(toggled), GINT_TO_POINTER(static_cast<int>(i)));
        gtk_box_pack_start(GTK_BOX(box), s.button, FALSE, FALSE, 0);
    }
    gtk_container_add(GTK_CONTAINER(window), box);
    showSettings();
    KolmiraSettings::observeChanges(showSettings);

    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
