// SPDX-License-Identifier: MIT
// Per-call timing for benchmarks whose goal is a percentile rather than a mean.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

namespace pluhar::bench {

class LatencySamples {
public:
    using Clock = std::chrono::steady_clock;

    void Add(Clock::duration took) { Samples.push_back(took); }

    // The median and the 99th percentile (nearest rank) in microseconds, as the benchmark's
    // counters "median_us" and "p99_us", with the number of calls timed.
    void Report(benchmark::State& state) {
        if (Samples.empty()) {
            return;
        }
        std::sort(Samples.begin(), Samples.end());
        state.counters["median_us"] = Microseconds(Rank(0.50));
        state.counters["p99_us"] = Microseconds(Rank(0.99));
        state.counters["calls"] = static_cast<double>(Samples.size());
    }

private:
    Clock::duration Rank(double fraction) const {
        const auto rank =
            static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(Samples.size())));
        return Samples[std::max<std::size_t>(rank, 1) - 1];
    }
    static double Microseconds(Clock::duration took) {
        return std::chrono::duration<double, std::micro>(took).count();
    }

    std::vector<Clock::duration> Samples;
};

} // namespace pluhar::bench
