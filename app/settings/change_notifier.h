// SPDX-License-Identifier: GPL-3.0-or-later
// Cross-process change notifications through one shared directory: posting
// a name creates (and at once removes) a file of a fresh name
// ".<name>.XXXXXX" there, and every process that observes that name sees
// the creation through inotify. Names never repeat back to back, so the
// kernel never merges two posts into one event: two posts, two deliveries. Handlers run on
// the main queue (the front end's loop), never on the poster's thread; a
// process that posts and observes receives its own notifications too.
#pragma once

#include "app/base/main_queue.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kolmira {

class ChangeNotifier {
public:
    struct ObserverToken {
        std::uint64_t id = 0;
        friend bool operator==(const ObserverToken&, const ObserverToken&) = default;
    };

    explicit ChangeNotifier(std::filesystem::path directory);
    ~ChangeNotifier();
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;

    // Tells every observer of `name`, in every process. False when the
    // directory cannot be written.
    bool post(const std::string& name);
    // Runs `handler` on the main queue for each notification of `name`.
    // The directory is created when missing; when it cannot be watched the
    // observer is registered but hears nothing.
    ObserverToken addObserver(const std::string& name, std::function<void()> handler);
    void removeObserver(ObserverToken token);

    const std::filesystem::path& directory() const { return directory_; }

private:
    struct Observer {
        std::uint64_t id;
        std::string name;
        std::shared_ptr<std::function<void()>> handler;
    };

    void ensureWatchLocked();
    void readEvents();

    std::filesystem::path directory_;
    std::mutex mutex_;
    std::vector<Observer> observers_;
    std::uint64_t nextId_ = 1;
    int inotifyFd_ = -1;
    MainQueue* watchedQueue_ = nullptr;
    MainQueue::WatchId watchId_ = 0;
};

}  // namespace kolmira
