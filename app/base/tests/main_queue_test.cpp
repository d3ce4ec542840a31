// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/base/main_queue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

namespace kolmira {
namespace {

using namespace std::chrono_literals;

// Checks the loop's promises with real threads and pipes: which thread runs a task, when a watch
// ends, and how stop() ends run(). The test thread itself drives each queue, so the captured
// variables need no lock.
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
    // The second byte is still unread in the pipe, so a watch left in place would fire here.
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
        // Appending digits records the order: 1, then 1 * 10 + 2 = 12; the reverse order would
        // give 21.
        order = order * 10 + 2;
        queue.stop();
    });
    queue.run();
    EXPECT_EQ(order, 12);
}

}  // namespace
}  // namespace kolmira
