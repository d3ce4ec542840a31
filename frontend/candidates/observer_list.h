// SPDX-License-Identifier: GPL-3.0-or-later
// Observers of a model: each registration lives as long as the Subscription
// it returns, so an observer that goes away is never called again.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace kolmira {

template <typename... Args>
class ObserverList {
    struct Entry {
        int id;
        std::function<void(Args...)> handler;
    };
    using Entries = std::vector<Entry>;

public:
    using Handler = std::function<void(Args...)>;

    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                reset();
                list_ = std::move(other.list_);
                id_ = other.id_;
                other.list_.reset();
            }
            return *this;
        }
        ~Subscription() { reset(); }
        void reset() {
            if (auto entries = list_.lock())
                std::erase_if(*entries, [&](const Entry& e) { return e.id == id_; });
            list_.reset();
        }

    private:
        friend class ObserverList;
        Subscription(std::weak_ptr<Entries> list, int id) : list_(std::move(list)), id_(id) {}
        std::weak_ptr<Entries> list_;
        int id_ = 0;
    };

    [[nodiscard]] Subscription add(Handler handler) {
        int id = ++lastId_;
        entries_->push_back({id, std::move(handler)});
        return Subscription(entries_, id);
    }

    void notify(Args... args) const {
        // A handler may add or drop observers: walk a snapshot of the ids and
        // skip any that were dropped meanwhile.
        std::vector<int> ids;
        ids.reserve(entries_->size());
        for (const auto& entry : *entries_) ids.push_back(entry.id);
        for (int id : ids) {
            auto found = std::find_if(entries_->begin(), entries_->end(),
                                      [id](const Entry& e) { return e.id == id; });
            if (found == entries_->end()) continue;
            Handler handler = found->handler;  // the entry may go while it runs
            handler(args...);
        }
    }

    std::size_t size() const { return entries_->size(); }

private:
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
    int lastId_ = 0;
};

}  // namespace kolmira
