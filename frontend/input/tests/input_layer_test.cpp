#include "frontend/input/input_server.h"
#include "frontend/input/main_queue.h"
#include "frontend/input/text_range.h"
#include "frontend/input/weak_self.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

namespace kolmira {
namespace {

using namespace std::chrono_literals;

TEST(Utf16Length, CountsUnitsOfEachEncodingLength) {
    struct Case {
        const char* text;
        std::size_t units;
    } cases[] = {
        {"", 0},
        {"ami", 3},
        {"আমি", 3},                 // three BMP code points
        {"😀", 2},                   // outside the BMP: a surrogate pair
        {"a\xC3", 2},                // truncated sequence counts as one unit
        {"\xE0\xA6\x86\xF0\x9F\x98\x80x", 4},
    };
    for (const auto& c : cases) EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
}

TEST(PollMainQueue, RunsWorkPostedFromAnotherThreadOnItsOwnThread) {
    PollMainQueue queue;
    std::thread::id ranOn;
    std::thread poster([&] { queue.post([&] { ranOn = std::this_thread::get_id(); }); });
    poster.join();
    ASSERT_TRUE(queue.runUntil([&] { return ranOn != std::thread::id{}; }, 2s));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(PollMainQueue, WatchesDescriptorsUntilUnwatched) {
    PollMainQueue queue;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int calls = 0;
    auto id = queue.watchReadable(fds[0], [&] {
        char c;
        ASSERT_EQ(read(fds[0], &c, 1), 1);
        ++calls;
    });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_TRUE(queue.runUntil([&] { return calls == 1; }, 2s));
    queue.unwatch(id);
    ASSERT_EQ(write(fds[1], "y", 1), 1);
    EXPECT_FALSE(queue.runOnce(50ms));
    EXPECT_EQ(calls, 1);
    close(fds[0]);
    close(fds[1]);
}

TEST(PollMainQueue, StopEndsRunFromAHandler) {
    PollMainQueue queue;
    int order = 0;
    queue.post([&] { order = order * 10 + 1; });
    queue.post([&] {
        order = order * 10 + 2;
        queue.stop();
    });
    queue.run();
    EXPECT_EQ(order, 12);
}

struct Owner {
    WeakSelf<Owner> self{this};
    int value = 7;
};

TEST(WeakSelf, CallbackSeesNothingOnceTheOwnerIsGone) {
    auto owner = std::make_unique<Owner>();
    WeakRef<Owner> ref = owner->self.weak();
    ASSERT_NE(lock(ref), nullptr);
    EXPECT_EQ(lock(ref)->value, 7);
    owner.reset();
    EXPECT_EQ(lock(ref), nullptr);
}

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
    int alive = 0;
    InputServer server("org.kolmira.inputmethod.Kolmira_Connection", "org.kolmira.inputmethod.Kolmira",
                       [&](InputServer& s, Client* c) {
                           return std::make_unique<CountingController>(&s, c, &alive);
                       });
    Client a, b;
    InputController& ca = server.connect(a);
    InputController& cb = server.connect(b);
    EXPECT_NE(&ca, &cb);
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
