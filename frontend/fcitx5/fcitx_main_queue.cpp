// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/fcitx5/fcitx_main_queue.h"

#include <fcitx-utils/log.h>

namespace kolmira {

// Carries work to the thread that runs Fcitx's event loop, and keeps tasks and watches across the
// times when no loop is attached. Tasks posted then wait in `pending_` until attach() hands them
// to the dispatcher; watches stay in `watches_` and lose just their event source. `mutex_` guards
// this state, so a caller of startWatch() must hold it already.
FcitxMainQueue& FcitxMainQueue::instance() {
    // Never destroyed: the settings notifier unwatches in its own static
    // destructor, whose order against ours is unknown.
    static FcitxMainQueue* queue = [] {
        auto* q = new FcitxMainQueue;
        setMainQueue(q);
        return q;
    }();
    return *queue;
}

void FcitxMainQueue::attach(fcitx::EventLoop* loop) {
    std::vector<std::function<void()>> pending;
    {
        std::lock_guard lock(mutex_);
        loop_ = loop;
        dispatcher_ = std::make_unique<fcitx::EventDispatcher>();
        dispatcher_->attach(loop);
        for (auto& watch : watches_) startWatch(watch);
        pending.swap(pending_);
    }
    // Runs after the lock is released: post() locks `mutex_` itself, and locking a std::mutex
    // twice from one thread would hang here.
    for (auto& task : pending) post(std::move(task));
}

void FcitxMainQueue::detach() {
    std::lock_guard lock(mutex_);
    for (auto& watch : watches_) watch.source.reset();
    if (dispatcher_) dispatcher_->detach();
    dispatcher_.reset();
    loop_ = nullptr;
}

void FcitxMainQueue::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (!dispatcher_) {
        pending_.push_back(std::move(task));
        return;
    }
    dispatcher_->schedule([task = std::move(task)] {
        try {
            task();
        } catch (const std::exception& e) {
            // An exception escaping into the loop would abort the daemon.
            FCITX_ERROR() << "Kolmira: a queued task failed: " << e.what();
        }
    });
}

void FcitxMainQueue::startWatch(Watch& watch) {
    if (!loop_) return;
    // The closure shares the handler rather than pointing at `watch`, since `watches_` may move
    // its elements as it grows. The same handler also serves the next source after a detach.
    auto handler = watch.handler;
    watch.source = loop_->addIOEvent(watch.fd, fcitx::IOEventFlag::In,
                                     [handler](fcitx::EventSourceIO*, int, fcitx::IOEventFlags) {
                                         try {
                                             (*handler)();
                                         } catch (const std::exception& e) {
                                             FCITX_ERROR() << "Kolmira: a watch handler failed: " << e.what();
                                         }
                                         return true;
                                     });
}

MainQueue::WatchId FcitxMainQueue::watchReadable(int fd, std::function<void()> onReadable) {
    std::lock_guard lock(mutex_);
    // Ids count up from 1 and are not handed out again, so a stale id matches nothing in
    // unwatch().
    WatchId id = nextId_++;
    watches_.push_back({id, fd, std::make_shared<std::function<void()>>(std::move(onReadable)), nullptr});
    startWatch(watches_.back());
    return id;
}

void FcitxMainQueue::unwatch(WatchId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(watches_, [id](const Watch& w) { return w.id == id; });
}

}  // namespace kolmira
