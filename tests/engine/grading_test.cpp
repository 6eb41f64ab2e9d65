// SPDX-License-Identifier: MIT
// Grading: the bands around each task's budget, their texts, and grading during real play.
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace pluhar;
using pluhar_test::ListedSolutions;
using pluhar_test::TTyped;
using pluhar_test::VesselText;

// Checks GradeMove against a second statement of its rule: WithGoal gives the verdict expected
// when the goal is reached a given number of moves past the budget. One group sets up states
// directly and sweeps the move count over every band. The other plays real moves through MakeMove
// and grades after each, so that the count and the amounts come from the engine.
const TZadVerdict NoVerdict{};
// The box text has no exclamation mark while the line text has one, and the dash stands where a
// grade's digit would.
const TZadVerdict Failed{TVerdictKind::Failed, 0, "Задача не решена", "Задача не решена!", "-"};

// Takes 1 to 5; a 0 would index far outside the array. Box and line show the same text, unlike a
// failure.
TZadVerdict Graded(std::int32_t grade) {
    constexpr std::string_view Texts[] = {"Очень плохо!", "Неудовлетворительно!",
                                          "Удовлетворительно!", "Хорошо!", "Отлично!"};
    const std::string text(Texts[static_cast<std::size_t>(grade - 1)]);
    return {TVerdictKind::Graded, grade, text, text, std::to_string(grade)};
}

// The verdict with the goal reached on counted move Budget + extra.
TZadVerdict WithGoal(std::int32_t extra) {
    // Reaching the goal in fewer moves than the budget earns no verdict at all.
    if (extra < 0) {
        return NoVerdict;
    }
    // Indexed by the moves past the budget: 0 gives 5, 1 and 2 give 4, and so on to 7 and 8, which
    // give 1. From 9 on even a reached goal is a failure.
    constexpr std::int32_t GradeByExtra[] = {5, 4, 4, 3, 3, 2, 2, 1, 1};
    if (extra < static_cast<std::int32_t>(std::size(GradeByExtra))) {
        return Graded(GradeByExtra[extra]);
    }
    return Failed;
}

// Keeps MovesLeft and the move count adding up to the budget, as in real play.
TZadState StateAt(const TZadInfo& task, const Vessels& amount, std::int32_t moveCount) {
    return {amount, 1, 2, task.Budget - moveCount, moveCount};
}

class GradeMoveBands : public testing::TestWithParam<int> {};

TEST_P(GradeMoveBands, EachBandAtBothEndsAndFailurePastTheLast) {
    const TZadInfo& task = ZadInfo(GetParam());
    // Starts at count 0 and ends three moves into failure; for task 1 (budget 7) the counts run
    // from 0 to 18, and failure begins at 16.
    for (std::int32_t extra = -task.Budget; extra <= 11; ++extra) {
        const std::int32_t count = task.Budget + extra;
        SCOPED_TRACE(testing::Message() << "move count " << count);
        EXPECT_EQ(GradeMove(task, StateAt(task, task.Goal, count)), WithGoal(extra));
        EXPECT_EQ(GradeMove(task, StateAt(task, task.Start, count)),
                  extra > 8 ? Failed : NoVerdict);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTask, GradeMoveBands, testing::Range(1, TaskCount + 1));

TEST(GradeMove, TheGoalNeedsAllThreeAmounts) {
    const TZadInfo& task = ZadInfo(1); // goal (4, 4, 0)
    // Each triple holds 8 litres and matches the goal in one vessel. The count equals the budget,
    // so a full match would be graded 5.
    for (const Vessels amount : {Vessels{4, 1, 3}, Vessels{1, 4, 3}, Vessels{5, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << amount[0] << ", " << amount[1] << ", " << amount[2]);
        EXPECT_EQ(GradeMove(task, StateAt(task, amount, task.Budget)), NoVerdict);
    }
}

// Real play: `wasted` moves into the same vessel, then the task's shortest solution, graded
// after every counted move as the task window does.
class GradeMovePlayed : public testing::TestWithParam<std::tuple<int, std::int32_t>> {};

TEST_P(GradeMovePlayed, WastedMovesLowerTheGrade) {
    const auto [number, wasted] = GetParam();
    const TZadInfo& task = ZadInfo(number);
    const auto& solution = ListedSolutions().at(static_cast<std::size_t>(number - 1));
    // The list is indexed by task number minus one, so this guards its order.
    ASSERT_EQ(solution.Task, number);

    // Pouring 1 into 1 is counted but moves nothing, so the solution still starts from the full
    // first vessel.
    std::vector<TTyped> moves(static_cast<std::size_t>(wasted), TTyped{"1", "1"});
    for (const auto& [from, to] : solution.Pours) {
        moves.emplace_back(VesselText(from), VesselText(to));
    }
    TZadState state;
    ResetZad(task, state);
    for (std::size_t m = 0; m < moves.size(); ++m) {
        SCOPED_TRACE(testing::Message() << "counted move " << m + 1);
        ASSERT_TRUE(MakeMove(task, state, moves[m].first, moves[m].second).Counted);
        const bool last = m + 1 == moves.size();
        // Each listed solution is as long as its budget, so the goal falls on move budget +
        // wasted. With 9 wasted moves the last one fails although the goal is reached, and the
        // move before it still has no verdict.
        EXPECT_EQ(GradeMove(task, state), last ? WithGoal(wasted) : NoVerdict);
    }
    EXPECT_EQ(state.Amount, task.Goal);
}

// The range excludes its end: 0 to 9 wasted moves cover every grade and the first failure.
INSTANTIATE_TEST_SUITE_P(EveryTask, GradeMovePlayed,
                         testing::Combine(testing::Range(1, TaskCount + 1),
                                          testing::Range<std::int32_t>(0, 10)));

TEST(GradeMove, NeverSolvedFailsOnMoveBudgetPlusNine) {
    for (const TZadInfo& task : ZadTable) {
        SCOPED_TRACE(testing::Message() << "task " << task.Number);
        TZadState state;
        ResetZad(task, state);
        for (std::int32_t count = 1; count <= task.Budget + 9; ++count) {
            SCOPED_TRACE(testing::Message() << "counted move " << count);
            ASSERT_TRUE(MakeMove(task, state, "2", "1").Counted); // "НЕТ ВОДЫ" every time
            EXPECT_EQ(GradeMove(task, state), count == task.Budget + 9 ? Failed : NoVerdict);
        }
    }
}

} // namespace
