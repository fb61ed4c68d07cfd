#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <string>

namespace fw::bench {

// Tells what is wrong with a command's result, or nullptr when it is right.
using Check = std::function<const char*()>;

// Page faults of the process so far (memory that was touched for the first
// time, or given back to the system and touched again).
inline long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Times run() alone: setup() prepares a fresh document before each
// iteration and check() looks at the result afterwards, both untimed, so
// that a case never measures a command that was refused or did nothing.
// The page faults of run() are counted too ("faults", per run): they are
// where most of the time of a multi-megabyte buffer goes.
template <class Setup, class Run>
void TimeEach(benchmark::State& state, Setup setup, Run run, const Check& check = {}) {
    long nFaults = 0;
    for (auto _ : state) {
        // Paused, so that the CPU column also counts run() alone.
        state.PauseTiming();
        setup();
        state.ResumeTiming();
        const long nFaultsBefore = MinorFaults();
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const auto t1 = std::chrono::steady_clock::now();
        nFaults += MinorFaults() - nFaultsBefore;
        state.PauseTiming();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        const char* pszWrong = check ? check() : nullptr;
        state.ResumeTiming();
        if (pszWrong) {
            state.SkipWithError(pszWrong);
            break;
        }
    }
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(nFaults), benchmark::Counter::kAvgIterations);
}

// Registers a case timed by TimeEach; returns it for more settings.
inline benchmark::internal::Benchmark* Register(
    const std::string& strName, std::function<void(benchmark::State&)> fn,
    benchmark::TimeUnit unit = benchmark::kMillisecond) {
    return benchmark::RegisterBenchmark(strName.c_str(), std::move(fn))
        ->Unit(unit)
        ->UseManualTime();
}

}  // namespace fw::bench
