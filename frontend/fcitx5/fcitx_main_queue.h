// SPDX-License-Identifier: GPL-3.0-or-later
// The main queue on Fcitx5's event loop: posted work and watched file
// descriptors (the settings change notifications) run on the daemon's own
// thread. The queue lives for the whole process, because the settings
// notifier keeps its watch until the process ends; the addon attaches the
// loop when it is created and detaches it when it is destroyed.
#pragma once

#include "app/base/main_queue.h"

#include <fcitx-utils/event.h>
#include <fcitx-utils/eventdispatcher.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kolmira {

class FcitxMainQueue final : public MainQueue {
public:
    // The one queue of the process, installed as `mainQueue()` on first use.
    static FcitxMainQueue& instance();

    // Runs posted work and watches on `loop` from now on (loop thread only).
    void attach(fcitx::EventLoop* loop);
    // Stops using the loop; watches are kept and come back on the next attach.
    void detach();

    void post(std::function<void()> task) override;
    WatchId watchReadable(int fd, std::function<void()> onReadable) override;
    void unwatch(WatchId id) override;

private:
    struct Watch {
        WatchId id;
        int fd;
        std::shared_ptr<std::function<void()>> handler;
        std::unique_ptr<fcitx::EventSourceIO> source;
    };

    FcitxMainQueue() = default;
    void startWatch(Watch& watch);
    void runPending();

    std::mutex mutex_;
    fcitx::EventLoop* loop_ = nullptr;
    std::unique_ptr<fcitx::EventDispatcher> dispatcher_;
    std::vector<std::function<void()>> pending_;  // posted while detached
    std::vector<Watch> watches_;
    WatchId nextId_ = 1;
};

}  // namespace kolmira
