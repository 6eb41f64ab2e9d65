// SPDX-License-Identifier: MIT
// Helpers shared by the engine tests: readable printing and playing a list of pours.
#pragma once

#include "grading.h"
#include "move.h"
#include "session.h"
#include "zadtable.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace pluhar {

inline void PrintTo(TMoveKind kind, std::ostream* os) {
    constexpr std::array<std::string_view, 7> Names{"EmptyInput", "NotANumber",  "OutOfRange",
                                                    "SameVessel", "SourceEmpty", "TargetFull",
                                                    "Poured"};
    *os << Names.at(static_cast<std::size_t>(kind));
}

inline void PrintTo(TLineAction action, std::ostream* os) {
    constexpr std::array<std::string_view, 3> Names{"LineSet", "LineClear", "LineKeep"};
    *os << Names.at(static_cast<std::size_t>(action));
}

inline void PrintTo(TVerdictKind kind, std::ostream* os) {
    constexpr std::array<std::string_view, 3> Names{"NoVerdict", "Graded", "Failed"};
    *os << Names.at(static_cast<std::size_t>(kind));
}

// The records print field by field, so that a failed comparison shows where they differ.
inline void PrintTo(const TZadState& state, std::ostream* os) {
    *os << "{amounts " << state.Amount[0] << ", " << state.Amount[1] << ", " << state.Amount[2]
        << "; from " << state.FromNo << " to " << state.ToNo << "; left " << state.MovesLeft
        << ", counted " << state.MoveCount << "}";
}

inline void PrintTo(const TMoveOutcome& outcome, std::ostream* os) {
    *os << "{";
    PrintTo(outcome.Kind, os);
    *os << ", ";
    PrintTo(outcome.LineAction, os);
    *os << " \"" << outcome.LineText << "\", " << (outcome.Counted ? "counted" : "not counted")
        << ", log \"" << outcome.LogLine << "\", box \"" << outcome.BoxText << "\", bad \""
        << outcome.BadText << "\"}";
}

inline void PrintTo(const TZadVerdict& verdict, std::ostream* os) {
    *os << "{";
    PrintTo(verdict.Kind, os);
    *os << " " << verdict.Grade << ", box \"" << verdict.BoxText << "\", line \""
        << verdict.LineText << "\", grade \"" << verdict.GradeText << "\"}";
}

inline void PrintTo(const TPressOutcome& press, std::ostream* os) {
    *os << "{" << (press.Taken ? "taken" : "refused") << ", move ";
    PrintTo(press.Move, os);
    *os << ", verdict ";
    PrintTo(press.Verdict, os);
    *os << (press.CounterGone ? ", counter gone" : ", counter shown")
        << (press.Finished ? ", finished}" : ", playing}");
}

} // namespace pluhar

namespace pluhar_test {

// A move as typed into the two boxes.
using TTyped = std::pair<std::string_view, std::string_view>;

inline std::string_view VesselText(int vessel) {
    constexpr std::array<std::string_view, 3> Texts{"1", "2", "3"};
    return Texts.at(static_cast<std::size_t>(vessel - 1));
}

// Plays the moves one after another; the caller checks what they led to.
inline void Play(const pluhar::TZadInfo& task, pluhar::TZadState& state,
                 const std::vector<TTyped>& moves) {
    for (const auto& [from, to] : moves) {
        pluhar::MakeMove(task, state, from, to);
    }
}

// A fresh state of `task`, then `moves`.
inline pluhar::TZadState PlayFromStart(const pluhar::TZadInfo& task,
                                       const std::vector<TTyped>& moves) {
    pluhar::TZadState state;
    pluhar::ResetZad(task, state);
    Play(task, state, moves);
    return state;
}

// Seeded random box texts for long play: vessel numbers most often, then numbers that are no
// vessel, empty boxes, a blank and a letter.
class TRandomTexts {
public:
    explicit TRandomTexts(std::uint32_t seed) : Random(seed) {}
    std::string_view Next() { return Texts[Pick(Random)]; }

private:
    static constexpr std::array<std::string_view, 11> Texts{"1", "2", "3", "1", "2", "3",
                                                            "0", "4", "",  " ", "x"};
    std::mt19937 Random;
    std::uniform_int_distribution<std::size_t> Pick{0, Texts.size() - 1};
};

// One shortest solution of each task, as the task authors give them (vessel numbers).
struct TListedSolution {
    int Task;
    std::int32_t Budget;
    std::vector<std::pair<int, int>> Pours;
};

inline const std::vector<TListedSolution>& ListedSolutions() {
    static const std::vector<TListedSolution> Solutions{
        {1, 7, {{1, 2}, {2, 3}, {3, 1}, {2, 3}, {1, 2}, {2, 3}, {3, 1}}},
        {2, 3, {{1, 2}, {2, 3}, {3, 1}}},
        {3, 4, {{1, 3}, {3, 2}, {1, 3}, {3, 2}}},
        {4, 4, {{1, 2}, {2, 3}, {3, 1}, {2, 3}}},
        {5, 5, {{1, 2}, {2, 3}, {3, 1}, {2, 3}, {3, 1}}},
        {6, 8, {{1, 3}, {3, 2}, {1, 3}, {3, 2}, {2, 1}, {3, 2}, {1, 3}, {3, 2}}},
    };
    return Solutions;
}

} // namespace pluhar_test
