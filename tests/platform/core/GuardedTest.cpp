/*
 * Tests a value guarded by a lock: updates from many threads must not lose each other's changes,
 * and a replaced value must be destroyed with the lock already released.
 */
#include "platform/core/Guarded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(Guarded, ConcurrentUpdatesLoseNothing)
{
    constexpr int kThreads = 8;
    constexpr int kUpdatesEach = 20000;
    Guarded<std::vector<int>> seen;
    std::vector<std::thread> threads;
    // Each thread adds its own range, thread 3 adding 60000 to 79999. Sorted, the result has to be
    // exactly 0 to 159999, so a lost or doubled update shows up.
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&seen, t] {
            for (int i = 0; i < kUpdatesEach; ++i)
                seen.update([&](std::vector<int>& values) { values.push_back(t * kUpdatesEach + i); });
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::vector<int> values = seen.get();
    ASSERT_EQ(values.size(), static_cast<size_t>(kThreads * kUpdatesEach));
    std::sort(values.begin(), values.end());
    for (int i = 0; i < kThreads * kUpdatesEach; ++i)
        ASSERT_EQ(values[static_cast<size_t>(i)], i);
}

// Runs its action when destroyed, as a client does that waits for its requests' handlers.
class OnDestruction {
public:
    explicit OnDestruction(std::function<void()> action)
        : m_action(std::move(action))
    {
    }
    OnDestruction(const OnDestruction&) = delete;
    OnDestruction& operator=(const OnDestruction&) = delete;
    ~OnDestruction() { m_action(); }

private:
    std::function<void()> m_action;
};

TEST(Guarded, TheReplacedValueGoesAfterTheLock)
{
    Guarded<std::shared_ptr<OnDestruction>> slot;
    std::thread reader;
    std::promise<void> read;
    bool readerGotThrough = false;
    slot.set(std::make_shared<OnDestruction>([&] {
        // A handler on another thread reads the slot while the old value waits for it.
        reader = std::thread([&] {
            slot.get();
            read.set_value();
        });
        readerGotThrough = read.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    }));
    // This drops the last reference, so the action runs inside set. Were the lock still held, the
    // reader would block in get and the wait above would time out after 60 seconds, failing the
    // test instead of hanging it.
    slot.set(nullptr);
    reader.join();
    EXPECT_TRUE(readerGotThrough);
}

} // namespace
