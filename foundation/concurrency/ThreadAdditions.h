#pragma once

// Waiting without freezing the main thread, and cooperative cancellation of threads.

#include <QThread>

namespace ThreadAdditions {

// Waits the given number of seconds. On the main thread its event loop keeps running meanwhile, so
// timers, events and main-queue work (also the caller's own) run inside the wait; any other thread
// just sleeps. A negative or NaN interval waits no time.
void waitWithTimeInterval(double seconds);

// Runs the calling thread's event loop for the given number of seconds, on any thread.
void runCurrentLoop(double seconds);

// Sleeps 0.01 s, then answers whether the thread was asked to stop (QThread::requestInterruption).
bool checkCancel(const QThread& thread);

// When the thread has not finished: asks it to stop, then sleeps 0.01 s. The thread itself decides
// when to end; nothing is killed.
void terminate(QThread& thread);

} // namespace ThreadAdditions
