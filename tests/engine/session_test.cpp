// SPDX-License-Identifier: MIT
// The session of one task: a press runs the move rule and grades a counted move, a verdict ends
// the task for the run, and the moves-left counter, once gone, stays gone.
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace pluhar;
using pluhar_test::TTyped;

// The cast turns a signed count into the vector's size type, so a count must not be negative: it
// would become a huge size. Repeated({"1", "1"}, 2) gives two identical presses.
std::vector<TTyped> Repeated(TTyped move, int times) {
    return std::vector<TTyped>(static_cast<std::size_t>(times), move);
}

// Takes the first list by value, so the moves are appended to a copy and the caller's list stays
// as it was. Nine wasted moves plus two pours make the eleven presses that come before a failing
// twelfth.
std::vector<TTyped> operator+(std::vector<TTyped> first, const std::vector<TTyped>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// From (10, 0, 0) the pours give (3, 7, 0), then (3, 5, 2), then the goal (5, 5, 0). That is three
// counted moves, which is the whole budget, so the last one also takes the counter away.
const std::vector<TTyped> Task2Solution{{"1", "2"}, {"2", "3"}, {"3", "1"}};

// Task 2: 10, 7 and 2 litres, goal (5, 5, 0), budget 3; it fails on counted move 12.
struct TPressCase {
    // Becomes part of the test's name in GoogleTest, so it must be unique in the table and hold no
    // blanks or punctuation.
    std::string_view Name;
    std::vector<TTyped> Before; // pressed in a fresh session of task 2
    TTyped Press;
    TMoveKind Kind;
    TVerdictKind Verdict;
    // 5 for solving within the three moves, 4 when one wasted move came first, and 0 where there
    // is no grade, a failure included.
    std::int32_t Grade;
    // The counter goes with the move that uses up the budget: the third {"1", "1"} in task 2
    // removes it, the second does not.
    bool CounterGone;
};

// clang-format off
const std::vector<TPressCase>& PressCases() {
    using K = TMoveKind;
    using V = TVerdictKind;
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<TPressCase> Cases{
        {"FirstPour", {}, {"1", "2"}, K::Poured, V::NoVerdict, 0, false},
        {"EmptyInputIsNotGraded", {}, {"", "2"}, K::EmptyInput, V::NoVerdict, 0, false},
        {"NotANumberIsNotGraded", {{"1", "1"}}, {"x", "2"}, K::NotANumber, V::NoVerdict, 0, false},
        {"OutOfRangeIsNotGraded", {}, {"4", "1"}, K::OutOfRange, V::NoVerdict, 0, false},
        {"CounterGoesAtTheBudget", Repeated({"1", "1"}, 2), {"1", "1"}, K::SameVessel,
         V::NoVerdict, 0, true},
        {"CounterStaysBeforeTheBudget", Repeated({"1", "1"}, 1), {"1", "1"}, K::SameVessel,
         V::NoVerdict, 0, false},
        {"SolvedInTheBudget", {{"1", "2"}, {"2", "3"}}, {"3", "1"}, K::Poured, V::Graded, 5, true},
        {"SolvedAfterAWastedMove", {{"1", "1"}, {"1", "2"}, {"2", "3"}}, {"3", "1"}, K::Poured,
         V::Graded, 4, true},
        // The failure verdict comes on counted move 12, whatever kind of counted move it is.
        {"FailsOnASameVesselMove", Repeated({"2", "2"}, 11), {"2", "2"}, K::SameVessel,
         V::Failed, 0, true},
        {"FailsOnASourceEmptyMove", Repeated({"2", "1"}, 11), {"2", "1"}, K::SourceEmpty,
         V::Failed, 0, true},
        {"FailsOnATargetFullMove", Repeated({"1", "2"}, 11), {"1", "2"}, K::TargetFull,
         V::Failed, 0, true},
        {"FailsOnAPourThatReachesTheGoal", Repeated({"1", "1"}, 9) + std::vector<TTyped>{
         {"1", "2"}, {"2", "3"}}, {"3", "1"}, K::Poured, V::Failed, 0, true},
    };
    return Cases;
}
// clang-format on

class SessionPress : public testing::TestWithParam<TPressCase> {};

// Replays the earlier presses, works out the expected result by calling the rule and the grading
// directly on a copy of the state, then makes the same press in the session and compares the two.
TEST_P(SessionPress, RunsTheMoveRuleThenGradesACountedMove) {
    const TPressCase& c = GetParam();
    const TZadInfo& task = ZadInfo(2);
    TZadSession session(task);
    for (const auto& [from, to] : c.Before) {
        // A verdict in the earlier presses would leave the row testing a refused press instead of
        // the move it describes.
        ASSERT_FALSE(session.Press(from, to).Finished);
    }
    // The copy has to be taken before the session's own press, since both must start from the same
    // amounts and counts.
    TZadState state = session.State();
    const TMoveOutcome move = MakeMove(task, state, c.Press.first, c.Press.second);
    // A move that does not count is never graded; its expected verdict is the default one.
    const TZadVerdict verdict = move.Counted ? GradeMove(task, state) : TZadVerdict{};

    const TPressOutcome press = session.Press(c.Press.first, c.Press.second);

    const bool finished = c.Verdict != TVerdictKind::NoVerdict;
    EXPECT_EQ(press, (TPressOutcome{true, move, verdict, c.CounterGone, finished}));
    // The row's own values are checked as well, because the comparison above would still pass if
    // the rule and the session were wrong in the same way.
    EXPECT_EQ(press.Move.Kind, c.Kind);
    EXPECT_EQ(press.Verdict.Kind, c.Verdict);
    EXPECT_EQ(press.Verdict.Grade, c.Grade);
    EXPECT_EQ(session.State(), state);
    EXPECT_EQ(session.Finished(), finished);
    EXPECT_EQ(session.Verdict(), verdict);
    EXPECT_EQ(session.CounterGone(), c.CounterGone);
}

INSTANTIATE_TEST_SUITE_P(Task2, SessionPress, testing::ValuesIn(PressCases()),
                         [](const testing::TestParamInfo<TPressCase>& info) {
                             // The generator must return std::string, and a string_view converts
                             // to one only explicitly.
                             return std::string(info.param.Name);
                         });

TEST(TZadSession, StartsAtTheTaskStartWithTheCounterShown) {
    for (const TZadInfo& task : ZadTable) {
        SCOPED_TRACE(testing::Message() << "task " << task.Number);
        const TZadSession session(task);
        // Compares addresses: the session refers to the table's row and does not hold a copy of
        // it.
        EXPECT_EQ(&session.Task(), &task);
        EXPECT_EQ(session.State(), (TZadState{task.Start, 0, 0, task.Budget, 0}));
        EXPECT_FALSE(session.Finished());
        EXPECT_EQ(session.Verdict(), TZadVerdict{});
        EXPECT_FALSE(session.CounterGone());
    }
}

// Runs once without a verdict and once with one. In both the state must go back to the start,
// while the verdict, the finished mark and the missing counter survive.
TEST(TZadSession, ResetRestartsTheStateAndKeepsWhatTheRunRemembers) {
    for (const bool solved : {false, true}) {
        SCOPED_TRACE(solved ? "after the verdict" : "after the counter went");
        const TZadInfo& task = ZadInfo(2);
        TZadSession session(task);
        // Without a solution, the first 1 -> 2 pours 7 litres and the next three find vessel 2
        // full. All four count, so the budget of 3 is passed but move 12 is still far off.
        for (const auto& [from, to] : solved ? Task2Solution : Repeated({"1", "2"}, 4)) {
            session.Press(from, to);
        }
        ASSERT_TRUE(session.CounterGone());
        ASSERT_EQ(session.Finished(), solved);
        const TZadVerdict verdict = session.Verdict();

        session.Reset();

        TZadState start;
        ResetZad(task, start);
        EXPECT_EQ(session.State(), start);
        EXPECT_TRUE(session.CounterGone());
        EXPECT_EQ(session.Finished(), solved);
        EXPECT_EQ(session.Verdict(), verdict);
    }
}

TEST(TZadSession, TheCounterStaysGoneThroughResetsAndLaterPresses) {
    const TZadInfo& task = ZadInfo(1); // budget 7
    TZadSession session(task);
    // Six presses for a budget of 7, and the counter must outlast them all. Pressing 3 -> 3 counts
    // without moving liquid, so no verdict can come from reaching the goal.
    for (int count = 1; count < task.Budget; ++count) {
        ASSERT_FALSE(session.Press("3", "3").CounterGone) << "counted move " << count;
    }
    EXPECT_TRUE(session.Press("3", "3").CounterGone);
    session.Reset();
    // The state has its full budget again, so the presses below cannot lose the counter by their
    // own count; it is gone because the session remembers it.
    ASSERT_EQ(session.State().MovesLeft, task.Budget);
    for (const TTyped& press : std::vector<TTyped>{{"", ""}, {"4", "1"}, {"1", "2"}}) {
        SCOPED_TRACE(testing::Message() << press.first << " -> " << press.second);
        EXPECT_TRUE(session.Press(press.first, press.second).CounterGone);
    }
}

TEST(TZadSession, AfterAVerdictEveryPressIsRefused) {
    const TZadInfo& task = ZadInfo(2);
    TZadSession session(task);
    for (const auto& [from, to] : Task2Solution) {
        session.Press(from, to);
    }
    ASSERT_TRUE(session.Finished());
    const TZadSession finished = session;
    // A refused press carries a default move and a default verdict, not the earlier grade; the
    // last two values still say that the counter is gone and the task finished.
    const TPressOutcome refused{false, {}, {}, true, true};
    for (const bool reopened : {false, true}) {
        if (reopened) {
            session.Reset();
        }
        // Taken anew in each round, because the reset changes the state that the refused presses
        // must leave alone.
        const TZadSession before = session;
        for (const TTyped& press :
             std::vector<TTyped>{{"1", "2"}, {"2", "2"}, {"", "1"}, {"x", "1"}, {"5", "1"}}) {
            SCOPED_TRACE(testing::Message() << (reopened ? "reopened, " : "") << press.first
                                            << " -> " << press.second);
            EXPECT_EQ(session.Press(press.first, press.second), refused);
            EXPECT_EQ(session, before);
        }
    }
    EXPECT_EQ(session.Verdict(), finished.Verdict());
}

// The session's press is the move rule and the grading and nothing else, over long random play
// in every task: the same outcome, the same verdict, the same state.
TEST(TZadSession, RandomPlayMatchesTheMoveRuleAndTheGrading) {
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    pluhar_test::TRandomTexts texts(20261222);
    for (const TZadInfo& task : ZadTable) {
        SCOPED_TRACE(testing::Message() << "task " << task.Number);
        TZadSession session(task);
        TZadState state = session.State();
        for (int press = 0; press < 2000 && !session.Finished(); ++press) {
            // Both sides are reset together, first after 96 presses and then after every 97 more;
            // resetting just one would make the states differ at once.
            if (press % 97 == 96) {
                session.Reset();
                ResetZad(task, state);
            }
            const std::string_view from = texts.Next();
            const std::string_view to = texts.Next();
            const TMoveOutcome move = MakeMove(task, state, from, to);
            const TPressOutcome outcome = session.Press(from, to);
            ASSERT_EQ(outcome.Move, move) << "press " << press;
            ASSERT_EQ(outcome.Verdict, move.Counted ? GradeMove(task, state) : TZadVerdict{});
            ASSERT_EQ(session.State(), state);
        }
    }
}

} // namespace
