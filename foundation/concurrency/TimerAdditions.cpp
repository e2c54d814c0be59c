/*
 * Creates a running precise timer that hands itself to a block on each timeout.
 */
#include "foundation/concurrency/TimerAdditions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace TimerAdditions {

QPointer<QTimer> cx_scheduledTimerWithTimeInterval(double interval, bool repeats, TimerBlock block)
{
    auto* timer = new QTimer;
    timer->setSingleShot(!repeats);
    // The platform's timers fire on time, not within a coarse window.
    timer->setTimerType(Qt::PreciseTimer);
    // Negative and NaN intervals become 0. The cap keeps the cast to int within range.
    const double ms = interval > 0 ? std::round(interval * 1000.0) : 0.0;
    timer->setInterval(static_cast<int>(std::min(ms, static_cast<double>(std::numeric_limits<int>::max()))));
    QObject::connect(timer, &QTimer::timeout, timer, [timer, block = std::move(block)] {
        // The block may delete the timer, so it is touched afterwards only if this guard still
        // points to it.
        const QPointer<QTimer> alive(timer);
        if (block)
            block(timer);
        if (alive && alive->isSingleShot())
            alive->deleteLater();
    });
    timer->start();
    return timer;
}

} // namespace TimerAdditions
