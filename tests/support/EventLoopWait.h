#pragma once

// The waits of tests and benchmarks that run on a Qt event loop. A test waits for what it expects,
// never for a stretch of time: these turn the calling thread's event loop until a condition holds, or
// until the work queued before has run, and report whether that came. The bound only guards against a
// hang; it measures nothing, and it is generous because a busy machine runs CI. It counts in whole
// seconds, so that no one takes it for a pause.
//
// Where a test must show that something does NOT happen, it waits for a later event that would come
// after it: a reply to a second request, a frame the peer sends after the one that must not come, or
// the queued work of the code under test (runQueuedWork).

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <functional>

inline constexpr std::chrono::seconds kEventLoopPatience {30};

[[nodiscard]] inline bool spinEventLoopUntil(
    const std::function<bool()>& condition, std::chrono::seconds bound = kEventLoopPatience)
{
    QDeadlineTimer deadline(bound);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// Turns the calling thread's event loop until every block and event queued on it before this call has
// run: the loop runs them in the order they were queued, and a block queued now comes after them. What
// they queue in turn may still be waiting.
[[nodiscard]] inline bool runQueuedWork(std::chrono::seconds bound = kEventLoopPatience)
{
    QObject context; // of the calling thread; a block still queued when it goes is dropped with it
    bool ran = false;
    QMetaObject::invokeMethod(
        &context, [&ran] { ran = true; }, Qt::QueuedConnection);
    return spinEventLoopUntil([&ran] { return ran; }, bound);
}
