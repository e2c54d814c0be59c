/*
 * Checks waiting and stopping across threads. Waits on the main thread must keep its event loop
 * turning, which the tests prove with work queued beforehand, while a wait on another thread must
 * leave that thread's queue alone. The stop request is seen by polling, and the block waits ask a
 * condition again and again until it answers true.
 */
#include "foundation/concurrency/ThreadAdditions.h"
#include "foundation/concurrency/ObjectWait.h"
#include "platform/core/DispatchQueue.h"

#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

TEST(ThreadAdditions, WaitOnTheMainThreadKeepsItsEventLoopRunning)
{
    bool queuedRan = false;
    MainQueue::async([&] { queuedRan = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    ThreadAdditions::waitWithTimeInterval(0.5);
    EXPECT_TRUE(queuedRan);
    EXPECT_GE(elapsed.elapsed(), 490);
}

TEST(ThreadAdditions, WaitOnAnotherThreadOnlySleeps)
{
    QThread thread;
    thread.start();
    QObject context;
    context.moveToThread(&thread);
    // Starts true so that the false expected below can come only from the assignment after the
    // wait.
    std::atomic<bool> ranDuringWait {true};
    std::atomic<bool> queuedRan {false};
    std::atomic<bool> done {false};
    QMetaObject::invokeMethod(&context, [&] {
        // The queued connection is needed: this code already runs in the context's thread, where a
        // default call would run at once instead of going through the event loop.
        QMetaObject::invokeMethod(
            &context, [&] { queuedRan = true; }, Qt::QueuedConnection);
        ThreadAdditions::waitWithTimeInterval(0.05);
        ranDuringWait = queuedRan.load();
        done = true;
    });
    // Waits for both flags, because the inner call runs only after the outer one has returned to
    // the thread's loop.
    ASSERT_TRUE(spinEventLoopUntil([&] { return queuedRan.load() && done.load(); }));
    EXPECT_FALSE(ranDuringWait.load());
    // A QThread must not be destroyed while it runs, so it is stopped and joined before the locals
    // go away.
    thread.quit();
    thread.wait();
}

TEST(ThreadAdditions, TerminateAsksTheThreadToStopAndCheckCancelSeesIt)
{
    QSemaphore firstCheckDone;
    std::atomic<bool> cancelledAtFirstCheck {true};
    QThread* worker = QThread::create([&] {
        cancelledAtFirstCheck = ThreadAdditions::checkCancel(*QThread::currentThread());
        firstCheckDone.release();
        while (!ThreadAdditions::checkCancel(*QThread::currentThread())) { }
    });
    worker->start();
    // Holds the request back until the first check is over, so that check has to answer false.
    ASSERT_TRUE(firstCheckDone.tryAcquire(1, 10000));
    ThreadAdditions::terminate(*worker);
    ASSERT_TRUE(worker->wait(10000));
    // Leaving its loop shows that checkCancel saw the request.
    EXPECT_FALSE(cancelledAtFirstCheck.load());
    delete worker;
}

TEST(ObjectWait, ABlockThatIsDoneAtOnceDoesNotTurnTheLoop)
{
    bool queuedRan = false;
    MainQueue::async([&] { queuedRan = true; });
    int asked = 0;
    ObjectWait::waitBlock([&] {
        ++asked;
        return true;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(queuedRan);
    // The queued work holds a reference to a local, so it must run before the test returns.
    ASSERT_TRUE(spinEventLoopUntil([&] { return queuedRan; }));
}

TEST(ObjectWait, WaitsUntilMainQueueWorkAnswersTheBlock)
{
    bool ready = false;
    MainQueue::async([&] { ready = true; });
    int asked = 0;
    ObjectWait::waitBlock([&] {
        ++asked;
        return ready;
    });
    EXPECT_TRUE(ready);
    // The first question comes before the queued work has run and gets false, so at least one more
    // is needed.
    EXPECT_GE(asked, 2);
}

TEST(ObjectWait, WaitOnTheMainThreadFromAnotherThreadBlocksUntilItIsDone)
{
    std::atomic<int> asked {0};
    std::atomic<bool> askedOffMain {false};
    std::atomic<bool> returned {false};
    std::atomic<int> askedWhenReturned {0};
    std::thread worker([&] {
        ObjectWait::waitBlockOnMainThread([&] {
            askedOffMain = askedOffMain || !MainQueue::isMainThread();
            // fetch_add gives the old count, so the fifth call sees 4 + 1 and is the first to
            // answer true.
            return asked.fetch_add(1) + 1 >= 5;
        });
        askedWhenReturned = asked.load();
        returned = true;
    });
    // The block runs on the main thread, so this thread has to turn its loop; joining at once
    // would deadlock.
    ASSERT_TRUE(spinEventLoopUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(askedWhenReturned.load(), 5);
    EXPECT_FALSE(askedOffMain.load());
}

} // namespace
