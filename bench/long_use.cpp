// SPDX-License-Identifier: MIT
// Ten thousand moves across repeated openings of the six task windows, with now and then a
// press that opens a message box, and how much resident memory grew after the first round. Every
// press is checked against the task's session, so that the figure is that of a working program.
//
//   long_use [MOVES]
#include "harness.h"
#include "look.h"
#include "session.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

using namespace pluhar;
using namespace pluhar::harness;

constexpr double GrowthGoalMebibytes = 1.0;
constexpr int WarmUpMoves = 1000;

double residentMebibytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Pours in every direction, a vessel that does not exist and the same vessel twice.
constexpr std::array<std::pair<const char*, const char*>, 8> Moves{{{"1", "2"},
                                                                    {"2", "3"},
                                                                    {"3", "1"},
                                                                    {"2", "1"},
                                                                    {"1", "3"},
                                                                    {"3", "2"},
                                                                    {"4", "1"},
                                                                    {"2", "2"}}};
constexpr int EmptyInputEvery = 25; // opens the error box; the move does not count
constexpr int NotANumberEvery = 40; // opens the number box; the move does not count

// The press to make next: the next of Moves, unless it would end the task with a verdict, whose
// box would be the last word of that task window for the rest of the run.
std::pair<std::string, std::string> nextMove(const TZadForm& window, std::size_t& next) {
    const auto& [from, to] = Moves[next++ % Moves.size()];
    TZadSession trial = window.Session();
    if (trial.Press(from, to).Finished) {
        return {"2", "2"};
    }
    return {from, to};
}

// The window shows what its session keeps: the log, OK enabled until a verdict, the counter
// until it has gone, and never a counter at 0 or below. The plan keeps every task short of its
// goal, where a verdict would end it.
bool showsItsSession(const TZadForm& window) {
    const TZadSession& session = window.Session();
    const bool counterHidden =
        window.Controls().Label12->isHidden() && window.Controls().Label13->isHidden();
    return window.Controls().ListBox1->count() == session.State().MoveCount &&
           window.Controls().Button1->isEnabled() == !session.Finished() &&
           counterHidden == session.CounterGone() &&
           (counterHidden || session.State().MovesLeft > 0) &&
           session.State().Amount != window.Task().Goal;
}

// One press of OK, which must come to what the same press on a copy of the session foresaw; a
// benchmark of a program that does something else measures nothing.
void press(TZadForm& window, const std::string& from, const std::string& to) {
    TZadSession foreseen = window.Session();
    foreseen.Press(from, to);
    PressOk(&window, QString::fromStdString(from), QString::fromStdString(to));
    QCoreApplication::processEvents(); // the frame the press asked for
    if (window.Session() != foreseen || !showsItsSession(window)) {
        std::fprintf(stderr,
                     "long use: task %d, pressing OK with %s and %s, shows no working program\n",
                     window.Task().Number, from.c_str(), to.c_str());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    const int moveGoal = argc > 1 ? std::atoi(argv[1]) : 10'000;
    if (moveGoal <= WarmUpMoves) {
        std::fprintf(stderr, "usage: %s [MOVES], MOVES above %d\n", argv[0], WarmUpMoves);
        return 2;
    }
    UseOffscreenPlatformByDefault();
    const std::unique_ptr<QApplication> application = StartApplication(argc, argv);
    if (!application) {
        return 1;
    }
    ProgramRun program;
    program.EndSplash();
    BoxAnswerer answerer;

    int moves = 0;
    int presses = 0;
    int openings = 0;
    double warm = 0;
    std::size_t next = 0;
    while (moves < moveGoal) {
        for (int number = 1; number <= TaskCount && moves < moveGoal; ++number) {
            TZadForm& window = *ProgramRun::OpenTask(number);
            ++openings;
            if (!showsItsSession(window)) {
                std::fprintf(stderr, "long use: task %d opens without its session's look\n",
                             number);
                return 1;
            }
            // Within the budget, so that no opening ends in the failure verdict.
            while (window.State().MoveCount < window.Task().Budget && moves < moveGoal) {
                ++presses;
                if (presses % EmptyInputEvery == 0) {
                    press(window, "", "1");
                } else if (presses % NotANumberEvery == 0) {
                    press(window, "один", "2");
                } else {
                    const int before = window.State().MoveCount;
                    const auto [from, to] = nextMove(window, next);
                    press(window, from, to);
                    moves += window.State().MoveCount - before;
                    if (moves == WarmUpMoves) {
                        warm = residentMebibytes();
                    }
                }
            }
            window.Controls().Button2->click();
            QCoreApplication::processEvents();
        }
    }
    const double end = residentMebibytes();
    const double growth = end - warm;
    std::printf("long use: %d moves in %d presses over %d openings, %d message boxes answered\n",
                moves, presses, openings, answerer.Answered);
    std::printf("  resident memory after %d moves %.2f MiB, after %d moves %.2f MiB\n", WarmUpMoves,
                warm, moves, end);
    std::printf("  growth %.3f MiB (goal < %.0f: %s)\n", growth, GrowthGoalMebibytes,
                growth < GrowthGoalMebibytes ? "met" : "MISSED");
    return 0;
}
