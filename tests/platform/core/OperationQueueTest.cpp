/*
 * Tests a queue that runs blocks and Operation objects on other threads, up to a limit at one
 * time. The tests steer the workers with semaphores: an operation releases one to say that it has
 * started and blocks on another until the test lets it go, so running and waiting states hold
 * still while they are checked. Atomics, a mutex or a wait for the operation carry results back to
 * the test thread.
 */
#include "platform/core/OperationQueue.h"

#include <gtest/gtest.h>

#include <QSemaphore>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kGuardMs = 10000; // only guards against a hang

// Counts the operations running at one time and the highest count seen.
struct Concurrency {
    std::atomic<int> now {0};
    std::atomic<int> peak {0};

    void enter()
    {
        // fetch_add returns the value before the addition, so the extra 1 counts the caller
        // itself: the first to enter gets 1.
        const int current = now.fetch_add(1) + 1;
        int seen = peak.load();
        // A failed exchange loads the newer peak into seen, so the loop tries again only while
        // current is still higher. With current 3 and seen 2, another thread storing 3 first makes
        // seen 3 and ends the loop.
        while (current > seen && !peak.compare_exchange_weak(seen, current)) { }
    }
    void leave() { now.fetch_sub(1); }
};

TEST(OperationQueue, SerialQueueRunsOneAtATimeInOrderOffTheCallingThread)
{
    OperationQueue queue(1);
    Concurrency concurrency;
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<bool> ranOnCaller {false};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 20; ++i) {
        queue.addOperationWithBlock([&, i] {
            concurrency.enter();
            ranOnCaller = ranOnCaller || std::this_thread::get_id() == caller;
            // Keeps the block running long enough for a second one beside it to overlap and raise
            // the peak to 2.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            {
                // Should two blocks ever overlap, the test then fails on its checks and not on a
                // damaged vector.
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            concurrency.leave();
        });
    }
    queue.waitUntilAllOperationsAreFinished();

    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(concurrency.peak.load(), 1);
    EXPECT_FALSE(ranOnCaller.load());
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(OperationQueue, ConcurrentQueueRunsUpToItsLimitAtOnce)
{
    OperationQueue queue(3);
    Concurrency concurrency;
    QSemaphore started;
    QSemaphore release;
    for (int i = 0; i < 6; ++i) {
        queue.addOperationWithBlock([&] {
            concurrency.enter();
            started.release();
            release.acquire();
            concurrency.leave();
        });
    }
    // Three can only have started together if they run at the same time.
    ASSERT_TRUE(started.tryAcquire(3, kGuardMs));
    // The count covers the three parked operations and the three still waiting, since none can end
    // before the release below.
    EXPECT_EQ(queue.operationCount(), 6);
    // One permit for each of the six blocks, including the three that have yet to start.
    release.release(6);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(concurrency.peak.load(), 3);
    // Six blocks released started once each and three permits were taken above, so 3 left over
    // shows that the later blocks ran too.
    EXPECT_EQ(started.available(), 3);
}

TEST(OperationQueue, CancelAllStopsWaitingOperationsAndMarksTheRunningOne)
{
    OperationQueue queue(1);
    QSemaphore running;
    QSemaphore release;
    std::atomic<bool> sawCancel {false};
    std::atomic<int> waitingRan {0};
    // Holds the queue's only slot until released, then reads its own cancel mark.
    const OperationPtr first = Operation::create([&](Operation& self) {
        running.release();
        release.acquire();
        sawCancel = self.isCancelled();
    });
    queue.addOperation(first);
    std::vector<OperationPtr> waiting;
    for (int i = 0; i < 3; ++i) {
        waiting.push_back(Operation::create([&](Operation&) { waitingRan.fetch_add(1); }));
        queue.addOperation(waiting.back());
    }
    // Once first holds the slot, the other three are sure to be still waiting when the cancel
    // comes.
    ASSERT_TRUE(running.tryAcquire(1, kGuardMs));
    const QList<OperationPtr> listed = queue.operations();
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(listed.front(), first);
    EXPECT_EQ(listed.back(), waiting.back());
    EXPECT_TRUE(first->isExecuting());

    // The cancel must come before the release; the other way round, first could end and a waiting
    // operation start before it was cancelled.
    queue.cancelAllOperations();
    release.release();
    queue.waitUntilAllOperationsAreFinished();

    EXPECT_TRUE(sawCancel.load());
    EXPECT_EQ(waitingRan.load(), 0);
    // A cancelled operation counts as finished although its body never ran.
    for (const OperationPtr& operation : waiting)
        EXPECT_TRUE(operation->isFinished());
    EXPECT_TRUE(queue.operations().isEmpty());
}

TEST(OperationQueue, AddsAnOperationOnceAndIgnoresNull)
{
    OperationQueue queue(1);
    std::atomic<int> runs {0};
    const OperationPtr operation = Operation::create([&](Operation&) { runs.fetch_add(1); });
    queue.addOperation(operation);
    // The first add may still be waiting, running or done by now; in each case the second must not
    // lead to another run.
    queue.addOperation(operation);
    queue.addOperation(nullptr);
    operation->waitUntilFinished();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(runs.load(), 1);

    // Having run once is remembered by the operation, not by the queue: a different queue does not
    // run it again.
    OperationQueue other(1);
    other.addOperation(operation);
    other.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(runs.load(), 1);
}

TEST(OperationQueue, OperationsSeeValuesAttachedFromOtherThreads)
{
    OperationQueue queue(1);
    QSemaphore running;
    QSemaphore marked;
    QVariant seen;
    const OperationPtr operation = Operation::create([&](Operation& self) {
        running.release();
        marked.acquire();
        seen = self.associatedValue(QStringLiteral("mark"));
    });
    EXPECT_FALSE(operation->associatedValue(QStringLiteral("mark")).isValid());
    queue.addOperation(operation);
    ASSERT_TRUE(running.tryAcquire(1, kGuardMs));
    // The operation is already running and parked on marked, so the value is attached in mid-run
    // and must be visible to the worker.
    operation->setAssociatedValue(QStringLiteral("mark"), true);
    marked.release();
    // seen is a plain variable written by the worker, so it may be read only after this wait.
    operation->waitUntilFinished();
    EXPECT_TRUE(seen.toBool());
}

TEST(OperationQueue, OperationsMayQueueMoreWorkAndDestroyingTheQueueWaitsForIt)
{
    // Declared outside the inner scope because blocks still count in it while the queue's
    // destructor waits.
    std::atomic<int> runs {0};
    {
        OperationQueue queue;
        queue.setName(QStringLiteral("com.corvalis.test"));
        EXPECT_EQ(queue.name(), QStringLiteral("com.corvalis.test"));
        EXPECT_EQ(queue.maxConcurrentOperationCount(), OperationQueue::kDefaultMaxConcurrentOperationCount);
        for (int i = 0; i < 8; ++i) {
            queue.addOperationWithBlock([&] {
                runs.fetch_add(1);
                // Each of the 8 outer blocks adds one more, possibly when the destructor is
                // already waiting: 8 + 8 = 16 runs.
                queue.addOperationWithBlock([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    runs.fetch_add(1);
                });
            });
        }
    }
    EXPECT_EQ(runs.load(), 16);
}

TEST(OperationQueue, RaisingTheLimitStartsWaitingOperations)
{
    OperationQueue queue(1);
    QSemaphore started;
    QSemaphore release;
    for (int i = 0; i < 2; ++i) {
        queue.addOperationWithBlock([&] {
            started.release();
            release.acquire();
        });
    }
    ASSERT_TRUE(started.tryAcquire(1, kGuardMs));
    queue.setMaxConcurrentOperationCount(2);
    // Both blocks stay parked until the release below, so this second start can come only from the
    // raised limit.
    EXPECT_TRUE(started.tryAcquire(1, kGuardMs));
    release.release(2);
    queue.waitUntilAllOperationsAreFinished();
}

} // namespace
