// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/userdata/background_writer.h"

#include <pthread.h>

#include <new>

namespace zorel {

BackgroundWriter& BackgroundWriter::instance() {
    static BackgroundWriter writer;
    static const bool registered = [] {
        // Only the thread that forks lives on in the child: the writer's
        // thread and its lock's state are its parent's.
        ::pthread_atfork(nullptr, nullptr, [] { instance().forget_after_fork(); });
        return true;
    }();
    (void)registered;
    return writer;
}

BackgroundWriter::~BackgroundWriter() {
    {
        const std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::forget_after_fork() {
    new (&mutex_) std::mutex();
    new (&changed_) std::condition_variable();
    tasks_.clear();
    running_task_ = false;
    // The parent's thread does not exist here; its handle is let go unjoined.
    new (&thread_) std::thread();
}

void BackgroundWriter::post(std::function<void()> task) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return tasks_.size() < MAX_TASKS; });
    tasks_.push_back(std::move(task));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    changed_.notify_all();
}

void BackgroundWriter::drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return tasks_.empty() && !running_task_; });
}

void BackgroundWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !tasks_.empty() || stopping_; });
        if (tasks_.empty()) return;  // stopping, and nothing left to do
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        running_task_ = true;
        lock.unlock();
        try {
            task();
        } catch (...) {
            // Out of memory while writing: the entries stay in memory and
            // the next compaction writes them.
        }
        task = nullptr;  // what it holds goes here, outside the lock
        lock.lock();
        running_task_ = false;
        changed_.notify_all();
    }
}

}  // namespace zorel
