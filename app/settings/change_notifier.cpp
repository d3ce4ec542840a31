// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/change_notifier.h"

#include "app/settings/xdg_paths.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace kolmira {

namespace {

std::string eventPrefix(const std::string& name) { return "." + name + "."; }

// The name a notification file stands for, or empty for other files.
std::string notifiedName(std::string_view file) {
    if (file.size() < 9 || file.front() != '.') return {};
    return std::string(file.substr(1, file.size() - 8));
}

}  // namespace

ChangeNotifier::ChangeNotifier(std::filesystem::path directory) : directory_(std::move(directory)) {}

ChangeNotifier::~ChangeNotifier() {
    std::lock_guard lock(mutex_);
    // A queue that is no longer the main queue may be gone already (this
    // runs at process exit); only the current one is told.
    if (watchedQueue_ && watchedQueue_ == &mainQueue()) watchedQueue_->unwatch(watchId_);
    if (inotifyFd_ >= 0) close(inotifyFd_);
}

bool ChangeNotifier::post(const std::string& name) {
    std::error_code ec;
    createPrivateDirectories(directory_, ec);
    // A file of a new name per post: the kernel merges consecutive events
    // only when their names are equal too.
    std::string path = (directory_ / (eventPrefix(name) + "XXXXXX")).string();
    int fd = mkstemp(path.data());
    if (fd < 0) return false;
    close(fd);
    ::unlink(path.c_str());
    return true;
}

void ChangeNotifier::ensureWatchLocked() {
    if (inotifyFd_ < 0) {
        std::error_code ec;
        createPrivateDirectories(directory_, ec);
        int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0) return;
        if (inotify_add_watch(fd, directory_.c_str(), IN_CREATE) < 0) {
            close(fd);
            return;
        }
        inotifyFd_ = fd;
    }
    // Follow the front end's loop if it was installed after the first
    // observer.
    MainQueue& queue = mainQueue();
    if (watchedQueue_ == &queue) return;
    if (watchedQueue_) watchedQueue_->unwatch(watchId_);
    watchedQueue_ = &queue;
    watchId_ = queue.watchReadable(inotifyFd_, [this] { readEvents(); });
}

ChangeNotifier::ObserverToken ChangeNotifier::addObserver(const std::string& name,
                                                          std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    ensureWatchLocked();
    std::uint64_t id = nextId_++;
    observers_.push_back({id, name, std::make_shared<std::function<void()>>(std::move(handler))});
    return {id};
}

void ChangeNotifier::removeObserver(ObserverToken token) {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [&](const Observer& o) { return o.id == token.id; });
}

void ChangeNotifier::readEvents() {
    // The names notified, one entry per event, in arrival order.
    std::vector<std::string> arrived;
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        ssize_t n = read(inotifyFd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(p);
            if (event->mask & IN_Q_OVERFLOW) arrived.emplace_back();  // unknown: tell everyone
            else if (event->len > 0) {
                std::string name = notifiedName(event->name);
                if (!name.empty()) arrived.push_back(std::move(name));
            }
            p += sizeof(inotify_event) + event->len;
        }
    }
    for (const auto& name : arrived) {
        std::vector<Observer> targets;
        {
            std::lock_guard lock(mutex_);
            for (const auto& o : observers_)
                if (name.empty() || o.name == name) targets.push_back(o);
        }
        for (const auto& target : targets) {
            bool stillObserving;
            {
                std::lock_guard lock(mutex_);
                stillObserving = std::any_of(observers_.begin(), observers_.end(),
                                             [&](const Observer& o) { return o.id == target.id; });
            }
            // An earlier handler may have removed this observer.
            if (stillObserving) (*target.handler)();
        }
    }
}

}  // namespace kolmira
