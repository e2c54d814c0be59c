/*
 * Checks a cancel mark kept beside an operation's own cancelled state: it starts false, can be set
 * and cleared again, and can be read by the running operation while another thread sets it.
 */
#include "foundation/concurrency/OperationAdditions.h"
#include "platform/core/OperationQueue.h"

#include <gtest/gtest.h>

#include <QSemaphore>

#include <atomic>

namespace {

using OperationAdditions::internalCancel;
using OperationAdditions::setInternalCancel;

TEST(OperationAdditions, InternalCancelIsFalseUntilSet)
{
    const OperationPtr operation = Operation::create([](Operation&) {});
    EXPECT_FALSE(internalCancel(*operation));
    setInternalCancel(*operation, true);
    EXPECT_TRUE(internalCancel(*operation));
    // The mark is separate from the operation's own cancel flag, which must stay untouched.
    EXPECT_FALSE(operation->isCancelled());
    setInternalCancel(*operation, false);
    EXPECT_FALSE(internalCancel(*operation));
}

TEST(OperationAdditions, ARunningOperationSeesTheMarkSetFromAnotherThread)
{
    OperationQueue queue(1);
    QSemaphore running;
    std::atomic<bool> sawMark {false};
    const OperationPtr operation = Operation::create([&](Operation& self) {
        // Tells the test that the body has started, so the mark is set during the run and not
        // before it.
        running.release();
        // Steps of a long operation, each followed by a look at the mark.
        for (int step = 0; step < 100000 && !internalCancel(self); ++step)
            QThread::msleep(1);
        sawMark = internalCancel(self);
    });
    queue.addOperation(operation);
    ASSERT_TRUE(running.tryAcquire(1, 10000));
    setInternalCancel(*operation, true);
    // The body writes to locals of this test by reference, so it has to end before they are read.
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(sawMark.load());
}

} // namespace
