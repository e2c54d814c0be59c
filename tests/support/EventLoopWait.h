#pragma once

// Turns the calling thread's event loop until a condition holds, for tests of queued and timed work.
// The time-out only guards against a hang; it measures nothing.

#include <QDeadlineTimer>
#include <QEventLoop>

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
