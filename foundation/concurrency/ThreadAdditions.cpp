/*
 * Provides timed waits and cooperative stopping of threads. A wait on the main thread runs a local
 * event loop that a timer ends, while other threads sleep. Stopping only sets the interruption
 * flag, which the thread's own code must poll.
 */
#include "foundation/concurrency/ThreadAdditions.h"

#include "platform/core/DispatchQueue.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <limits>

namespace ThreadAdditions {
namespace {

constexpr std::chrono::milliseconds kCancelPollPause {10};

std::chrono::milliseconds milliseconds(double seconds)
{
    // Written as a negated comparison so that NaN also lands here.
    if (!(seconds > 0))
        return std::chrono::milliseconds {0};
    // Rounded up, so a tiny positive wait never becomes 0: 0.0012 s gives 2 ms. Larger values,
    // infinity included, are capped at the int maximum.
    const double ms = std::ceil(seconds * 1000.0);
    const double limit = static_cast<double>(std::numeric_limits<int>::max());
    return std::chrono::milliseconds {static_cast<qint64>(ms < limit ? ms : limit)};
}

} // namespace

void runCurrentLoop(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds(seconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void waitWithTimeInterval(double seconds)
{
    if (MainQueue::isMainThread())
        runCurrentLoop(seconds);
    else
        QThread::msleep(static_cast<unsigned long>(milliseconds(seconds).count()));
}

bool checkCancel(const QThread& thread)
{
    QThread::msleep(kCancelPollPause.count());
    return thread.isInterruptionRequested();
}

void terminate(QThread& thread)
{
    if (thread.isFinished())
        return;
    thread.requestInterruption();
    QThread::msleep(kCancelPollPause.count());
}

} // namespace ThreadAdditions
