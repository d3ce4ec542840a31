// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/input/input_server.h"
#include "frontend/input/weak_self.h"

#include <gtest/gtest.h>

namespace kolmira {
namespace {

struct Owner {
    WeakSelf<Owner> self{this};
    int value = 7;
};

// Destroying the owner destroys its `WeakSelf`, which holds the one lasting strong reference to
// the anchor, so a ref handed out earlier expires.
TEST(WeakSelf, CallbackSeesNothingOnceTheOwnerIsGone) {
    auto owner = std::make_unique<Owner>();
    WeakRef<Owner> ref = owner->self.weak();
    ASSERT_NE(lock(ref), nullptr);
    EXPECT_EQ(lock(ref)->value, 7);
    owner.reset();
    EXPECT_EQ(lock(ref), nullptr);
}

// Counts live instances through a pointer to the test's own counter, which must outlive the
// controllers.
class CountingController : public InputController {
public:
    CountingController(InputServer* server, Client* client, int* alive)
        : InputController(server, nullptr, client), alive_(alive) {
        ++*alive_;
    }
    ~CountingController() override { --*alive_; }

private:
    int* alive_;
};

TEST(InputServer, MakesOneControllerPerClientAndDropsItOnDisconnect) {
    // Declared before `server` and so destroyed after it: a controller that lives as long as the
    // server can still decrement it.
    int alive = 0;
    InputServer server("org.kolmira.inputmethod.Kolmira_Connection",
                       [&](InputServer& s, Client* c) {
                           return std::make_unique<CountingController>(&s, c, &alive);
                       });
    Client a, b;
    InputController& ca = server.connect(a);
    InputController& cb = server.connect(b);
    EXPECT_NE(&ca, &cb);
    // Connecting a known client again gives back its controller; the count of 2 below shows that
    // no third one was made.
    EXPECT_EQ(&server.connect(a), &ca);
    EXPECT_EQ(ca.client(), &a);
    EXPECT_EQ(ca.server(), &server);
    EXPECT_EQ(alive, 2);
    server.disconnect(a);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(server.controllerFor(a), nullptr);
    EXPECT_EQ(server.controllerFor(b), &cb);
}

}  // namespace
}  // namespace kolmira
