// SPDX-License-Identifier: GPL-3.0-or-later
// A cell that admits either one exclusive user or any number of shared
// users at a time. It guards against re-entry on one thread (a callback into
// the owner while the owner is busy), not against threads: entering against
// the rule is a programming error that stops the process.
#pragma once

#include "engine/contract.h"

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
            if (cell_.users_ != 0) {
                contract_violation(cell_.users_ < 0 ? ALREADY_EXCLUSIVE : ALREADY_SHARED);
            }
            cell_.users_ = -1;
        }
        ~Exclusive() { cell_.users_ = 0; }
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
            if (cell_.users_ < 0) contract_violation(ALREADY_EXCLUSIVE);
            ++cell_.users_;
        }
        ~Shared() { --cell_.users_; }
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
    mutable int users_ = 0;
};

}  // namespace zorel
