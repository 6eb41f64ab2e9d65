// SPDX-License-Identifier: MIT
// Benchmarks of the move rule and of the breadth-first search over it.
#include "latency.h"
#include "move.h"
#include "solver.h"
#include "zadtable.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>
#include <utility>

namespace {

using namespace pluhar;
using bench::LatencySamples;

// A press of OK on task 1, cycling through pours, a full target and a bad text; each call is
// timed on its own for the median and the 99th percentile. Reading the clock twice costs
// about as much as the call itself: BM_ClockPair shows how much.
void BM_MakeMove(benchmark::State& bench) {
    const TZadInfo& task = ZadInfo(1);
    constexpr std::array<std::pair<std::string_view, std::string_view>, 6> Moves{
        {{"1", "2"}, {"1", "2"}, {"2", "3"}, {" $3", "1"}, {"4", "1"}, {"2", "x"}}};
    TZadState state;
    ResetZad(task, state);
    std::size_t next = 0;
    LatencySamples latency;
    for (auto _ : bench) {
        const auto& [from, to] = Moves[next];
        next = (next + 1) % Moves.size();
        const auto start = LatencySamples::Clock::now();
        benchmark::DoNotOptimize(MakeMove(task, state, from, to));
        latency.Add(LatencySamples::Clock::now() - start);
    }
    bench.SetItemsProcessed(bench.iterations());
    latency.Report(bench);
}
// A fixed count keeps the sample buffer small; a million calls give a steady 99th percentile.
BENCHMARK(BM_MakeMove)->Iterations(1 << 20);

void BM_ClockPair(benchmark::State& bench) {
    LatencySamples latency;
    for (auto _ : bench) {
        const auto start = LatencySamples::Clock::now();
        latency.Add(LatencySamples::Clock::now() - start);
    }
    latency.Report(bench);
}
BENCHMARK(BM_ClockPair)->Iterations(1 << 20);

void BM_ParseInteger(benchmark::State& bench) {
    constexpr std::array<std::string_view, 4> Texts{"3", "   +03", "-$80000000", "2147483648"};
    std::size_t next = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(ParseInteger(Texts[next]));
        next = (next + 1) % Texts.size();
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_ParseInteger);

// The argument is the task number.
void BM_ShortestSolution(benchmark::State& bench) {
    const TZadInfo& task = ZadInfo(static_cast<int>(bench.range(0)));
    for (auto _ : bench) {
        benchmark::DoNotOptimize(ShortestSolution(task));
    }
}
BENCHMARK(BM_ShortestSolution)->DenseRange(1, TaskCount);

} // namespace
