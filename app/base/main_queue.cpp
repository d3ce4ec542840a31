// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/base/main_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kolmira {

namespace {

// Runs posted tasks and descriptor handlers one at a time on the thread that drives the loop.
// Other threads add to lists guarded by one mutex and then bump an eventfd, which ends a poll() in
// progress. Each pass of runOnce() runs posted tasks first and polls if there were none; run() and
// runUntil() repeat such passes. Tasks and handlers are called with the mutex released, so they
// may post, unwatch or stop.
std::atomic<MainQueue*> installedQueue{nullptr};

PollMainQueue& builtInQueue() {
    static PollMainQueue queue;
    return queue;
}

}  // namespace

MainQueue& mainQueue() {
    if (MainQueue* queue = installedQueue.load()) return *queue;
    return builtInQueue();
}

void setMainQueue(MainQueue* queue) { installedQueue.store(queue); }

PollMainQueue::PollMainQueue() {
    // Non-blocking, so neither the read in runOnce() nor a wake() can stall its thread.
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
}

PollMainQueue::~PollMainQueue() {
    if (wakeFd_ >= 0) close(wakeFd_);
}

void PollMainQueue::wake() {
    std::uint64_t one = 1;
    // A full counter already means "wake up"; nothing else can go wrong here.
    [[maybe_unused]] auto written = write(wakeFd_, &one, sizeof one);
}

void PollMainQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
    }
    wake();
}

MainQueue::WatchId PollMainQueue::watchReadable(int fd, std::function<void()> onReadable) {
    std::lock_guard lock(mutex_);
    WatchId id = nextId_++;
    // The handler is shared because runOnce() works on a copy of the list: a handler that
    // unwatches itself stays alive until it returns.
    watches_.push_back({id, fd, std::make_shared<std::function<void()>>(std::move(onReadable))});
    // A poll() already under way has the old descriptor list; waking it makes the next pass
    // include this one.
    wake();
    return id;
}

void PollMainQueue::unwatch(WatchId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(watches_, [id](const Watch& w) { return w.id == id; });
}

bool PollMainQueue::runPosted() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties the list under the lock. A task that posts another adds to posted_, not
        // to the vector being walked, so the new one waits for a later pass.
        tasks.swap(posted_);
    }
    for (auto& task : tasks) task();
    return !tasks.empty();
}

bool PollMainQueue::runOnce(std::optional<std::chrono::milliseconds> timeout) {
    if (runPosted()) return true;

    std::vector<Watch> watches;
    {
        std::lock_guard lock(mutex_);
        watches = watches_;
    }
    std::vector<pollfd> fds;
    // The wake descriptor takes slot 0, so fds[i] belongs to watches[i - 1] below.
    fds.push_back({wakeFd_, POLLIN, 0});
    for (const auto& w : watches) fds.push_back({w.fd, POLLIN, 0});
    int wait = timeout ? static_cast<int>(timeout->count()) : -1;
    int ready = poll(fds.data(), fds.size(), wait);
    // Covers a timeout (0) and a failed poll (-1), such as one interrupted by a signal.
    if (ready <= 0) return false;

    bool ran = false;
    if (fds[0].revents & POLLIN) {
        std::uint64_t count;
        // One read resets the counter however many wakes were added: after three posts it goes
        // from 3 to 0.
        [[maybe_unused]] auto got = read(wakeFd_, &count, sizeof count);
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const Watch& w = watches[i - 1];
        bool stillWatched;
        {
            std::lock_guard lock(mutex_);
            stillWatched = std::any_of(watches_.begin(), watches_.end(),
                                       [&](const Watch& x) { return x.id == w.id; });
        }
        // An earlier handler of this round may have removed the watch.
        if (!stillWatched) continue;
        (*w.handler)();
        ran = true;
    }
    // runPosted() must stand first: with the operands swapped, a handler having run would skip the
    // posted tasks.
    return runPosted() || ran;
}

void PollMainQueue::run() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        runOnce(std::nullopt);
    }
}

void PollMainQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
}

bool PollMainQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // Rounds down to whole milliseconds, so with 0.4 ms left the count is 0 and the loop ends.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        runOnce(left);
    }
    return done();
}

}  // namespace kolmira
