#pragma once

// What a test of a hostile peer reads of its own process: the most heap it held at once, and the
// longest stretch one event held the main thread.
//
// HeapPeak samples the bytes the allocator has handed out and not taken back (not the resident size,
// which the address sanitizer's quarantine of freed blocks would swell), from a thread of its own,
// every millisecond until the meter ends; a buffer large enough to matter lives longer than that.
//
// StallMeter ticks on the calling thread's event loop every millisecond and keeps the most user CPU
// time that thread spent between two ticks: work that held the loop, not the waits of a busy machine
// whose scheduler ran something else. Its bound, kStallBound, leaves room for what a loaded virtual
// machine adds to a fair batch of events under the sanitizers (page faults, the kernel's late
// split of a thread's time into user and system time: up to about 60 ms seen), far below the
// seconds a reader that queues without limit holds the loop for.

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define LORIMEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LORIMEL_ASAN 1
#endif
#endif

#ifdef LORIMEL_ASAN
// The sanitizer runtime's count; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

inline qint64 heapBytesInUse()
{
#ifdef LORIMEL_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

class HeapPeak {
public:
    HeapPeak()
        : m_baseline(heapBytesInUse())
        , m_peak(m_baseline)
        , m_sampler([this] {
            std::unique_lock lock(m_stopMutex);
            do {
                const qint64 now = heapBytesInUse();
                qint64 peak = m_peak.load();
                while (now > peak && !m_peak.compare_exchange_weak(peak, now)) { }
            } while (!m_stopped.wait_for(lock, std::chrono::milliseconds(1), [this] { return m_stop; }));
        })
    {
    }
    ~HeapPeak()
    {
        {
            const std::lock_guard lock(m_stopMutex);
            m_stop = true;
        }
        m_stopped.notify_one();
        m_sampler.join();
    }
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    // The most the heap grew over its size when the meter started.
    qint64 growth() const { return std::max<qint64>(0, std::max(m_peak.load(), heapBytesInUse()) - m_baseline); }

private:
    const qint64 m_baseline;
    std::atomic<qint64> m_peak;
    std::mutex m_stopMutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::thread m_sampler;
};

constexpr std::chrono::milliseconds kStallBound {150};

class StallMeter : public QObject {
public:
    StallMeter()
    {
        m_last = threadCpu();
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const std::chrono::nanoseconds now = threadCpu();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start(1);
    }

    std::chrono::milliseconds longest() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_longest);
    }

private:
    // User time only: the kernel's share swings with the rest of the machine (page reclaim, the
    // socket buffers of the test peers that share this thread) and is no work of the code under test.
    static std::chrono::nanoseconds threadCpu()
    {
        rusage usage {};
        getrusage(RUSAGE_THREAD, &usage);
        return std::chrono::seconds(usage.ru_utime.tv_sec) + std::chrono::microseconds(usage.ru_utime.tv_usec);
    }

    QTimer m_timer;
    std::chrono::nanoseconds m_last {0};
    std::chrono::nanoseconds m_longest {0};
};
