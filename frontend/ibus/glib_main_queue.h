// SPDX-License-Identifier: GPL-3.0-or-later
// The main queue on GLib's default main context: posted work and watched
// file descriptors (the settings change notifications) run on the thread
// that runs the context's loop. Used by the IBus engine process and by its
// GTK settings window; both run that loop for their whole life.
#pragma once

#include "app/base/main_queue.h"

#include <map>
#include <mutex>

namespace kolmira {

class GLibMainQueue final : public MainQueue {
public:
    // The one queue of the process, installed as `mainQueue()` on first use.
    static GLibMainQueue& instance();

    void post(std::function<void()> task) override;
    WatchId watchReadable(int fd, std::function<void()> onReadable) override;
    void unwatch(WatchId id) override;

private:
    GLibMainQueue() = default;

    std::mutex mutex_;
    std::map<WatchId, unsigned> sources_;  // watch → GLib source id
    WatchId nextId_ = 1;
};

}  // namespace kolmira
