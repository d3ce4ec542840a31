// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/ibus/glib_main_queue.h"

#include <glib-unix.h>
#include <glib.h>

#include <exception>
#include <memory>

namespace kolmira {

namespace {

using Task = std::function<void()>;

// An exception escaping into GLib's loop would end the process.
void runGuarded(const Task& task, const char* what) {
    try {
        task();
    } catch (const std::exception& e) {
        g_warning("Kolmira: %s failed: %s", what, e.what());
    }
}

gboolean runPosted(gpointer data) {
    runGuarded(*static_cast<Task*>(data), "a queued task");
    return G_SOURCE_REMOVE;
}

gboolean runWatch(gint, GIOCondition, gpointer data) {
    runGuarded(*static_cast<Task*>(data), "a watch handler");
    return G_SOURCE_CONTINUE;
}

void deleteTask(gpointer data) { delete static_cast<Task*>(data); }

}  // namespace

GLibMainQueue& GLibMainQueue::instance() {
    // Never destroyed: the settings notifier unwatches in its own static
    // destructor, whose order against ours is unknown.
    static GLibMainQueue* queue = [] {
        auto* q = new GLibMainQueue;
        setMainQueue(q);
        return q;
    }();
    return *queue;
}

void GLibMainQueue::post(std::function<void()> task) {
    // g_idle_add_full is safe from any thread: it wakes the default context.
    g_idle_add_full(G_PRIORITY_DEFAULT, runPosted, new Task(std::move(task)), deleteTask);
}

MainQueue::WatchId GLibMainQueue::watchReadable(int fd, std::function<void()> onReadable) {
    std::lock_guard lock(mutex_);
    WatchId id = nextId_++;
    sources_[id] = g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd, G_IO_IN, runWatch,
                                      new Task(std::move(onReadable)), deleteTask);
    return id;
}

void GLibMainQueue::unwatch(WatchId id) {
    std::lock_guard lock(mutex_);
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    g_source_remove(it->second);
    sources_.erase(it);
}

}  // namespace kolmira
