// SPDX-License-Identifier: MIT
// The budgets are the fewest pours, and the known shortest solutions reach the goal in them.
#include "solver.h"

#include "engine_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace pluhar;
using pluhar_test::ListedSolutions;
using pluhar_test::VesselText;

// Plays the pours from a fresh start through the move rule and the grading: every one must
// move liquid, the goal must come with the last one and not before, and earn a 5.
void ExpectSolves(const TZadInfo& task, const std::vector<std::pair<int, int>>& pours) {
    TZadState state;
    ResetZad(task, state);
    for (std::size_t p = 0; p < pours.size(); ++p) {
        SCOPED_TRACE(testing::Message()
                     << "pour " << p + 1 << ": " << pours[p].first << " -> " << pours[p].second);
        ASSERT_NE(state.Amount, task.Goal);
        const TMoveOutcome outcome =
            MakeMove(task, state, VesselText(pours[p].first), VesselText(pours[p].second));
        ASSERT_EQ(outcome.Kind, TMoveKind::Poured);
    }
    EXPECT_EQ(state.Amount, task.Goal);
    const TZadVerdict verdict = GradeMove(task, state);
    EXPECT_EQ(verdict.Kind, TVerdictKind::Graded);
    EXPECT_EQ(verdict.Grade, 5);
    EXPECT_EQ(verdict.GradeText, "5");
}

TEST(ShortestSolution, ProvesEveryBudget) {
    for (const auto& listed : ListedSolutions()) {
        const TZadInfo& task = ZadInfo(listed.Task);
        SCOPED_TRACE(testing::Message() << "task " << task.Number);
        EXPECT_EQ(task.Budget, listed.Budget);

        const std::optional<std::vector<TPour>> found = ShortestSolution(task);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(static_cast<std::int32_t>(found->size()), listed.Budget);
        std::vector<std::pair<int, int>> pours;
        for (const TPour& pour : *found) {
            pours.emplace_back(pour.From, pour.To);
        }
        ExpectSolves(task, pours);
    }
}

TEST(ShortestSolution, KnownSolutionsTakeExactlyTheBudget) {
    for (const auto& listed : ListedSolutions()) {
        const TZadInfo& task = ZadInfo(listed.Task);
        SCOPED_TRACE(testing::Message() << "task " << task.Number);
        EXPECT_EQ(static_cast<std::int32_t>(listed.Pours.size()), task.Budget);
        ExpectSolves(task, listed.Pours);
    }
}

TEST(ShortestSolution, NoPoursWhenStartIsTheGoal) {
    const TZadInfo task{0, {8, 5, 3}, {8, 0, 0}, {8, 0, 0}, 0, {}, {}};
    const auto found = ShortestSolution(task);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->empty());
}

TEST(ShortestSolution, NothingWhenTheGoalCannotBeReached) {
    // With capacities 6, 4 and 2 every amount stays even, so 3 litres never appear.
    const TZadInfo task{0, {6, 4, 2}, {6, 0, 0}, {3, 3, 0}, 0, {}, {}};
    EXPECT_FALSE(ShortestSolution(task).has_value());
}

} // namespace
