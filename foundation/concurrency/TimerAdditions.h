#pragma once

// Timers that call a block. Qt's timers always take a block, so the platform's fallback of a
// target-and-action timer carrying the block in its user info has no counterpart here.

#include <QPointer>
#include <QTimer>

#include <functional>

namespace TimerAdditions {

using TimerBlock = std::function<void(QTimer* timer)>;

// Starts a timer on the calling thread's event loop that calls the block with the timer after the
// interval (seconds), once or repeating. The event loop owns the timer: a one-shot timer deletes
// itself after its call; the caller stops a timer early, or a repeating one at all, by deleting it
// (delete, or deleteLater() from inside the block). The answer becomes null once the timer is gone.
QPointer<QTimer> cx_scheduledTimerWithTimeInterval(double interval, bool repeats, TimerBlock block);

} // namespace TimerAdditions
