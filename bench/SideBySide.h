#pragma once

// Times our code and its reference alternately, once each per iteration, so that both meet the same
// machine load. The benchmark's own time is ours; the counters give both times per run and their
// ratio (ours over the reference, so below 1 is faster). The counters count the CPU time of the
// running thread (page faults included): on a machine shared with other work, wall time stretches
// the longer of two runs more, which would decide the ratio. Code that waits for the disk or another
// thread is timed by the wall clock instead (secondsOf).

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

template <typename Run> double secondsOf(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Run> double cpuSecondsOf(Run&& run)
{
    const auto now = [] {
        timespec time {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    };
    const double start = now();
    run();
    return now() - start;
}

template <typename Ours, typename Reference>
void runSideBySide(benchmark::State& state, Ours&& ours, Reference&& reference)
{
    double oursSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        oursSeconds += cpuSecondsOf(ours);
        state.PauseTiming();
        referenceSeconds += cpuSecondsOf(reference);
        state.ResumeTiming();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds * 1e3 / runs;
    state.counters["reference_ms"] = referenceSeconds * 1e3 / runs;
    state.counters["ratio"] = oursSeconds / referenceSeconds;
}

// For benchmarks that time both sides over a batch of items by the wall clock.
using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Items a second of each side, and the ratio of their times as every benchmark gives it: ours over the
// reference's, so that below 1 is faster.
inline void reportRates(benchmark::State& state, double items, double oursSeconds, double referenceSeconds)
{
    state.counters["ours_per_second"] = items / oursSeconds;
    state.counters["reference_per_second"] = items / referenceSeconds;
    state.counters["ratio"] = oursSeconds / referenceSeconds;
}

// Times both sides alternately by the wall clock, one call of each per iteration, and reports their
// rates in calls a second and the ratio.
template <typename Ours, typename Reference>
void runAlternately(benchmark::State& state, Ours&& ours, Reference&& reference)
{
    double oursSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        oursSeconds += secondsOf(ours);
        referenceSeconds += secondsOf(reference);
    }
    reportRates(state, static_cast<double>(state.iterations()), oursSeconds, referenceSeconds);
}
