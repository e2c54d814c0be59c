/*
 * Runs the block timers on a live event loop and watches them through QPointer, which turns null
 * when the timer is deleted. One-shot timers must delete themselves after a single call, while
 * repeating ones go on until somebody deletes them.
 */
#include "foundation/concurrency/TimerAdditions.h"

#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

namespace {

using TimerAdditions::cx_scheduledTimerWithTimeInterval;

TEST(TimerAdditions, OneShotTimerCallsOnceWithItselfAndGoesAway)
{
    int calls = 0;
    QTimer* seen = nullptr;
    const QPointer<QTimer> timer = cx_scheduledTimerWithTimeInterval(0.01, false, [&](QTimer* t) {
        ++calls;
        seen = t;
    });
    ASSERT_FALSE(timer.isNull());
    // Keeps the address for the last comparison, since the QPointer is null by then.
    QTimer* const original = timer.data();
    ASSERT_TRUE(spinEventLoopUntil([&] { return timer.isNull(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, original);
}

TEST(TimerAdditions, RepeatingTimerRunsUntilDeleted)
{
    int calls = 0;
    const QPointer<QTimer> timer = cx_scheduledTimerWithTimeInterval(0.005, true, [&](QTimer* t) {
        // Deleting the timer in its third call both stops it and clears the QPointer the test
        // waits on.
        if (++calls == 3)
            delete t;
    });
    ASSERT_TRUE(spinEventLoopUntil([&] { return timer.isNull(); }));
    EXPECT_EQ(calls, 3);

    // Deleted before it fires: never called.
    int early = 0;
    QPointer<QTimer> stopped = cx_scheduledTimerWithTimeInterval(0.005, true, [&](QTimer*) { ++early; });
    delete stopped.data();
    bool later = false;
    // Fires after 50 ms, ten times the interval of the deleted timer, which would have shown
    // itself by then.
    const QPointer<QTimer> marker = cx_scheduledTimerWithTimeInterval(0.05, false, [&](QTimer*) { later = true; });
    ASSERT_TRUE(spinEventLoopUntil([&] { return later; }));
    EXPECT_EQ(early, 0);
}

} // namespace
