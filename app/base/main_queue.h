// SPDX-License-Identifier: GPL-3.0-or-later
// The process's event loop (a front end's own), seen as a queue: work posted
// from any thread runs later on the loop's thread, one task after another,
// and file descriptors can be watched for input there. Handlers that must run "on
// the main queue" (settings changes, panel callbacks) go through it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kolmira {

class MainQueue {
public:
    using WatchId = std::uint64_t;

    virtual ~MainQueue() = default;
    // Runs `task` on the loop's thread, after the current handler returns.
    // Safe to call from any thread.
    virtual void post(std::function<void()> task) = 0;
    // Calls `onReadable` on the loop's thread whenever `fd` has input,
    // until `unwatch`. The descriptor stays owned by the caller.
    virtual WatchId watchReadable(int fd, std::function<void()> onReadable) = 0;
    virtual void unwatch(WatchId id) = 0;
};

// The process's main queue. A front end installs its own loop once at
// start-up; until then (and in programs without a front end) it is a
// process-wide `PollMainQueue` that someone has to run.
MainQueue& mainQueue();
// Installs `queue` as the main queue (null restores the built-in one). The
// queue must outlive every watch registered on it.
void setMainQueue(MainQueue* queue);

// A small poll(2) loop: the main queue of the terminal front end and of
// tests.
class PollMainQueue final : public MainQueue {
public:
    PollMainQueue();
    ~PollMainQueue() override;
    PollMainQueue(const PollMainQueue&) = delete;
    PollMainQueue& operator=(const PollMainQueue&) = delete;

    void post(std::function<void()> task) override;
    WatchId watchReadable(int fd, std::function<void()> onReadable) override;
    void unwatch(WatchId id) override;

    // Waits up to `timeout` (forever when absent) for work, then runs
    // everything that is ready. Returns true when something ran.
    bool runOnce(std::optional<std::chrono::milliseconds> timeout);
    // Runs until `stop` is called (from a handler or another thread).
    void run();
    void stop();
    // Runs until `done` holds or `timeout` has passed; returns `done()`.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

private:
    struct Watch {
        WatchId id;
        int fd;
        std::shared_ptr<std::function<void()>> handler;
    };

    bool runPosted();
    void wake();

    int wakeFd_ = -1;
    std::mutex mutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<Watch> watches_;
    WatchId nextId_ = 1;
    bool stopping_ = false;
};

}  // namespace kolmira
