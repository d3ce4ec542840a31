// SPDX-License-Identifier: GPL-3.0-or-later
// The user files' slow work, off the typing threads: one thread per process
// runs the tasks posted to it in order (rewriting and flushing a table,
// appending an entry that met another process's lock). The queue is
// bounded: past MAX_TASKS, post() waits for room, so memory stays bounded
// however slow the disk. The thread starts with the first task; a forked
// child starts its own and drops its parent's tasks (the parent does them).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zorel {

class BackgroundWriter {
public:
    static constexpr std::size_t MAX_TASKS = 1024;

    // The process's writer; it finishes every task when the process exits.
    static BackgroundWriter& instance();

    BackgroundWriter() = default;
    // Runs what is still queued, then stops the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Not from a task: a full queue would wait for itself.
    void post(std::function<void()> task);
    // Returns once every task posted before has run.
    void drain();

private:
    void run();
    void forget_after_fork();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    bool running_task_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace zorel
