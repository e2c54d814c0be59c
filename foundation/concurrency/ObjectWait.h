#pragma once

// Waiting for a condition while the calling thread's event loop keeps turning.

#include <functional>

namespace ObjectWait {

// Asks the block once; while it answers false, runs the calling thread's event loop for 0.001 s and
// asks again. There is no time limit: the block decides. Work queued for this thread, timers and
// user events run inside the wait, so the caller must tolerate re-entry of its own code.
void waitBlock(const std::function<bool()>& block);

// waitBlock on the main thread: at once when called there, else the calling thread blocks until the
// main thread has finished the whole wait.
void waitBlockOnMainThread(const std::function<bool()>& block);

} // namespace ObjectWait
