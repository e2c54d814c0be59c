#pragma once

// Turns the calling thread's event loop until a condition holds, for tests of queued and timed work.
// The time-out only guards against a hang; it measures nothing.

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include <functional>

inline bool spinEventLoopUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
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
[[nodiscard]] inline bool runQueuedWork()
{
    QObject context; // of the calling thread; a block still queued when it goes is dropped with it
    bool ran = false;
    QMetaObject::invokeMethod(&context, [&ran] { ran = true; }, Qt::QueuedConnection);
    return spinEventLoopUntil([&ran] { return ran; });
}
