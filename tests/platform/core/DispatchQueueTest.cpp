/*
 * Checks that work handed to the main queue runs on the main thread, in order, and that the global
 * queue runs it elsewhere. Blocks queued for the main thread run only while that thread turns its
 * event loop, so the tests spin the loop where they wait for a worker's blocks. The global-queue
 * test needs no loop and meets its blocks through semaphores.
 */
#include "platform/core/DispatchQueue.h"

#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kGuardMs = 10000; // only guards against a hang

TEST(MainQueue, AsyncRunsLaterOnTheMainThreadInOrder)
{
    std::vector<int> order;
    std::atomic<bool> offMain {false};
    MainQueue::async([&] { order.push_back(0); });
    EXPECT_TRUE(order.empty()); // queued, not run inside the call

    std::thread worker([&] {
        for (int i = 1; i <= 3; ++i) {
            MainQueue::async([&, i] {
                offMain = offMain || !MainQueue::isMainThread();
                order.push_back(i);
            });
        }
    });
    // The event loop is not running during this join, so async must return without waiting for its
    // block; otherwise the test would hang here.
    worker.join();

    ASSERT_TRUE(spinEventLoopUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int> {0, 1, 2, 3}));
    EXPECT_FALSE(offMain.load());
}

TEST(MainQueue, SyncRunsOnTheMainThreadAndReturnsWhenDone)
{
    bool ranHere = false;
    MainQueue::sync([&] { ranHere = true; });
    EXPECT_TRUE(ranHere); // on the main thread it runs at once

    std::atomic<bool> done {false};
    std::atomic<bool> ranOnMain {false};
    std::atomic<bool> finishedBeforeReturn {false};
    std::thread worker([&] {
        MainQueue::sync([&] {
            ranOnMain = MainQueue::isMainThread();
            finishedBeforeReturn = true;
        });
        EXPECT_TRUE(finishedBeforeReturn.load());
        done = true;
    });
    // Spin before joining: the worker is blocked in sync until this thread runs its block, so
    // joining first would deadlock.
    ASSERT_TRUE(spinEventLoopUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnMain.load());
}

TEST(GlobalQueue, RunsOffTheMainThreadAndSurvivesBlockedWork)
{
    // More blocks than the machine has cores, each waiting until all have started: a pool sized to
    // the cores would never run them all.
    const int count = QThread::idealThreadCount() + 4;
    QSemaphore started;
    QSemaphore allStarted;
    QSemaphore finished;
    std::atomic<bool> onMain {false};
    for (int i = 0; i < count; ++i) {
        GlobalQueue::async([&] {
            onMain = onMain || MainQueue::isMainThread();
            started.release();
            allStarted.tryAcquire(1, kGuardMs);
            finished.release();
        });
    }
    ASSERT_TRUE(started.tryAcquire(count, kGuardMs));
    allStarted.release(count);
    // The blocks refer to these locals, so the test must not return before they have finished.
    ASSERT_TRUE(finished.tryAcquire(count, kGuardMs));
    EXPECT_FALSE(onMain.load());
}

} // namespace
