// SPDX-License-Identifier: MIT
// One press of OK in a task window, as the pupil makes it: the move rule, the display steps,
// the grading and the frame the press leaves to be painted. Median and 99th percentile.
#include "harness.h"
#include "latency.h"
#include "look.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <memory>
#include <utility>

namespace {

using namespace pluhar;
using pluhar::bench::LatencySamples;
using pluhar::harness::ProgramRun;

// Task 1 (8, 5 and 3 litres, 8 in the first): pours there and back, a full target, the same
// vessel twice and a vessel that does not exist. Every press counts; none reaches 4 and 4.
constexpr std::array<std::pair<const char*, const char*>, 5> Presses{
    {{"1", "2"}, {"1", "2"}, {"2", "1"}, {"3", "3"}, {"5", "1"}}};

void BM_OkPress(benchmark::State& state) {
    TZadForm* window = ProgramRun::OpenTask(1);
    QCoreApplication::processEvents();
    std::size_t next = 0;
    LatencySamples latency;
    for (auto _ : state) {
        // Reopening starts the task afresh before its moves run out, outside the timing.
        if (window->State().MoveCount == window->Task().Budget) {
            window->Controls().Button2->click();
            window = ProgramRun::OpenTask(1);
            QCoreApplication::processEvents(); // the reopened window's first frame
        }
        const auto& [from, to] = Presses[next];
        next = (next + 1) % Presses.size();
        pluhar::harness::EnterTexts(window, QString::fromLatin1(from), QString::fromLatin1(to));

        const auto start = LatencySamples::Clock::now();
        window->Controls().Button1->click();
        QCoreApplication::processEvents(); // the repaint the press asked for
        const auto took = LatencySamples::Clock::now() - start;

        state.SetIterationTime(std::chrono::duration<double>(took).count());
        latency.Add(took);
        if (!window->Controls().Button1->isEnabled()) {
            state.SkipWithError("a press reached a verdict: its message box would wait");
            break;
        }
    }
    window->Controls().Button2->click();
    latency.Report(state);
}
BENCHMARK(BM_OkPress)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[]) {
    pluhar::harness::UseOffscreenPlatformByDefault();
    const std::unique_ptr<QApplication> application = StartApplication(argc, argv);
    if (!application) {
        return 1;
    }
    ProgramRun program;
    program.EndSplash();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
