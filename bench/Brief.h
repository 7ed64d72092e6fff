// The brief run CI makes of every benchmark program (ZENTAVO_BENCH_BRIEF set in the
// environment): each benchmark once, to show that the program runs to a clean
// exit, not to measure. Fixed counts of iterations and minimum times go through
// these so that the brief run cuts them to one iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace zentavo::bench {

inline bool brief() { return std::getenv("ZENTAVO_BENCH_BRIEF") != nullptr; }

inline benchmark::IterationCount iterations(benchmark::IterationCount count) { return brief() ? 1 : count; }

// For benchmarks that give a minimum time instead of a count.
inline benchmark::internal::Benchmark* atLeast(benchmark::internal::Benchmark* benchmark, double seconds)
{
    return brief() ? benchmark->Iterations(1) : benchmark->MinTime(seconds);
}

} // namespace zentavo::bench
