#pragma once

// Times our code and its reference alternately, once each per iteration, so that both meet the same
// machine load. The benchmark's own time is ours; the counters give both times per run and their
// ratio (ours over the reference, so below 1 is faster).

#include <benchmark/benchmark.h>

#include <chrono>

template <typename Run> double secondsOf(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Ours, typename Reference>
void runSideBySide(benchmark::State& state, Ours&& ours, Reference&& reference)
{
    double oursSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        oursSeconds += secondsOf(ours);
        state.PauseTiming();
        referenceSeconds += secondsOf(reference);
        state.ResumeTiming();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds * 1e3 / runs;
    state.counters["reference_ms"] = referenceSeconds * 1e3 / runs;
    state.counters["ratio"] = oursSeconds / referenceSeconds;
}
