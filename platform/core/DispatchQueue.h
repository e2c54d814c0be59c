#pragma once

// The main queue (the Qt event loop of the application's main thread) and the global queue (a pool
// of background threads). The main queue needs a QCoreApplication; without one a block is dropped
// with a warning.

#include <functional>

namespace MainQueue {

bool isMainThread();

// Runs the block on the main thread's event loop after the calling code returns to it; also queued
// when called on the main thread. Blocks run in the order they were queued from one thread.
void async(std::function<void()> block);

// Runs the block on the main thread and returns when it has run: at once when called there, else
// by handing it to the main event loop and blocking until it is done. Calling it from a thread that
// the main thread is waiting for (a queue's waitUntilAllOperationsAreFinished) deadlocks.
void sync(const std::function<void()>& block);

} // namespace MainQueue

namespace GlobalQueue {

// Runs the block on a background thread of the shared pool.
void async(std::function<void()> block);

} // namespace GlobalQueue
