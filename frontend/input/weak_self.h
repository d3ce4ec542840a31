// SPDX-License-Identifier: GPL-3.0-or-later
// Callbacks that point back to their owner hold it weakly: an owner keeps a
// `WeakSelf` and hands out `weak()`; a callback calls `lock(ref)` and does
// nothing when that gives null (the owner is gone). Main thread only.
#pragma once

#include <memory>

namespace kolmira {

template <class T>
using WeakRef = std::weak_ptr<T*>;

template <class T>
class WeakSelf {
public:
    explicit WeakSelf(T* self) : anchor_(std::make_shared<T*>(self)) {}
    WeakSelf(const WeakSelf&) = delete;
    WeakSelf& operator=(const WeakSelf&) = delete;

    WeakRef<T> weak() const { return anchor_; }
    // Called first in the owner's destructor, so no callback reaches a
    // half-destroyed owner.
    void reset() { anchor_.reset(); }

private:
    std::shared_ptr<T*> anchor_;
};

template <class T>
T* lock(const WeakRef<T>& ref) {
    auto anchor = ref.lock();
    return anchor ? *anchor : nullptr;
}

}  // namespace kolmira
