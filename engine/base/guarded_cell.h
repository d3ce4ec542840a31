// SPDX-License-Identifier: GPL-3.0-or-later
// A cell that admits either one exclusive user or any number of shared
// users at a time. It catches re-entry on one thread (a callback into the
// owner while the owner is busy) and two threads in one context at once; it
// does not make them wait: entering against the rule is a programming error
// that stops the process.
#pragma once

#include "engine/base/contract.h"

#include <atomic>
#include <string_view>
#include <utility>

namespace zorel {

template <class T>
class GuardedCell {
public:
    explicit GuardedCell(T value) : value_(std::move(value)) {}
    GuardedCell(const GuardedCell&) = delete;
    GuardedCell& operator=(const GuardedCell&) = delete;

    class Exclusive {
    public:
        explicit Exclusive(GuardedCell& cell) : cell_(cell) {
            int users = 0;
            if (!cell_.users_.compare_exchange_strong(users, -1, std::memory_order_acquire)) {
                contract_violation(users < 0 ? ALREADY_EXCLUSIVE : ALREADY_SHARED);
            }
        }
        ~Exclusive() { cell_.users_.store(0, std::memory_order_release); }
        Exclusive(const Exclusive&) = delete;
        Exclusive& operator=(const Exclusive&) = delete;
        T& operator*() const { return cell_.value_; }
        T& get() const { return cell_.value_; }

    private:
        GuardedCell& cell_;
    };

    class Shared {
    public:
        explicit Shared(const GuardedCell& cell) : cell_(cell) {
            int users = cell_.users_.load(std::memory_order_relaxed);
            do {
                if (users < 0) contract_violation(ALREADY_EXCLUSIVE);
            } while (
                !cell_.users_.compare_exchange_weak(users, users + 1, std::memory_order_acquire));
        }
        ~Shared() { cell_.users_.fetch_sub(1, std::memory_order_release); }
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;
        const T& operator*() const { return cell_.value_; }
        const T& get() const { return cell_.value_; }

    private:
        const GuardedCell& cell_;
    };

    Exclusive exclusive() { return Exclusive(*this); }
    Shared shared() const { return Shared(*this); }

    static constexpr std::string_view ALREADY_EXCLUSIVE =
        "already borrowed: the engine context was entered again while one of its "
        "operations was running";
    static constexpr std::string_view ALREADY_SHARED =
        "already borrowed: the engine context was changed while it was being queried";

private:
    T value_;
    // -1 while exclusively held, otherwise the number of shared users.
    mutable std::atomic<int> users_ = 0;
};

}  // namespace zorel
