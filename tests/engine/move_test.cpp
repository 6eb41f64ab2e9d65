// SPDX-License-Identifier: MIT
// The move rule: every outcome with what it shows and what it does to the state.
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

namespace {

using namespace pluhar;
using pluhar_test::Play;
using pluhar_test::PlayFromStart;
using pluhar_test::TTyped;

// Pins down MakeMove and ResetZad. The builders below make expected outcomes, and a table pairs
// each with the moves played before it and the full state after it; one parameterised test plays
// these through PlayFromStart and compares both. The later tests keep one state over many moves,
// to check the counting, the reset and, in random play, the rules that hold after any input.
// Grading is not involved, so moves go on past the budget.
constexpr std::string_view EnterNumbers = "Пожалуйста, введите числа";
constexpr std::string_view OnlyThree = "ИМЕЕТСЯ ТОЛЬКО ТРИ СОСУДА";

// Builds an expected outcome; the fields not named keep their "nothing" values.
TMoveOutcome Expect(TMoveKind kind, TLineAction action = TLineAction::LineKeep,
                    std::string_view line = {}) {
    TMoveOutcome outcome;
    outcome.Kind = kind;
    outcome.LineAction = action;
    outcome.LineText = line;
    return outcome;
}

// A box and nothing else: the line is kept, and nothing is counted or logged.
TMoveOutcome Empty() {
    TMoveOutcome outcome = Expect(TMoveKind::EmptyInput);
    outcome.BoxText = EnterNumbers;
    return outcome;
}

TMoveOutcome Bad(std::string_view bad) {
    TMoveOutcome outcome = Expect(TMoveKind::NotANumber);
    // The text is quoted exactly as typed, blanks included, so three blanks appear as three blanks
    // between the quotes.
    outcome.BoxText = "'" + std::string(bad) + "' is not a valid integer value.";
    outcome.BadText = bad;
    return outcome;
}

// Sets the message line but opens no box, and is neither counted nor logged.
TMoveOutcome Range() {
    return Expect(TMoveKind::OutOfRange, TLineAction::LineSet, OnlyThree);
}

// For the four kinds that use up a move: same vessel, empty source, full target and a pour. These
// are the outcomes with a log line.
TMoveOutcome Counted(TMoveKind kind, TLineAction action, std::string_view line,
                     std::string_view log) {
    TMoveOutcome outcome = Expect(kind, action, line);
    outcome.Counted = true;
    outcome.LogLine = log;
    return outcome;
}

struct TMoveCase {
    std::string_view Name;
    int Task;
    std::vector<TTyped> Before; // played after a reset, before the move under test
    TTyped Move;
    TMoveOutcome Expected;
    // The whole state is compared, so a case also shows which typed numbers were kept: a refused
    // text leaves the old FromNo or ToNo in place.
    TZadState After; // Amount, FromNo, ToNo, MovesLeft, MoveCount
};

// Task 1 (8, 5, 3 litres, budget 7) unless named otherwise. One case a line reads better than
// one field a line.
// clang-format off
const std::vector<TMoveCase>& MoveCases() {
    using K = TMoveKind;
    using L = TLineAction;
    // The order of the checks shows where two could apply: an empty box comes before a bad text,
    // the range before the same vessel, and an empty source before a full target. The from-number
    // is stored before the to-text is read, so "9" and "+" leave FromNo 9 and ToNo 0. Leading
    // blanks, a plus sign and hex are accepted, a trailing blank is not; $FFFFFFFF reads as -1. In
    // OverflowStaysInSource the vessels hold 5, 3 and 0, vessel 2 has room for 2 litres, and 3
    // stay in vessel 1.
    static const std::vector<TMoveCase> Cases{
        // Nothing typed: nothing happens, whatever the other box holds.
        {"EmptyFrom", 1, {{"1", "3"}}, {"", "2"}, Empty(), {{5, 0, 3}, 1, 3, 6, 1}},
        {"EmptyTo", 1, {{"1", "3"}}, {"2", ""}, Empty(), {{5, 0, 3}, 1, 3, 6, 1}},
        {"BothEmpty", 1, {}, {"", ""}, Empty(), {{8, 0, 0}, 0, 0, 7, 0}},
        {"EmptyBeforeBad", 1, {{"1", "3"}}, {"abc", ""}, Empty(), {{5, 0, 3}, 1, 3, 6, 1}},

        // Not a number: the box names the first bad text; a good from-text is kept.
        {"BlanksAreNotEmpty", 1, {{"1", "3"}}, {"   ", "2"}, Bad("   "), {{5, 0, 3}, 1, 3, 6, 1}},
        {"BadFrom", 1, {{"1", "3"}}, {"3 ", "1"}, Bad("3 "), {{5, 0, 3}, 1, 3, 6, 1}},
        {"BadToKeepsNewFrom", 1, {{"1", "3"}}, {"2", "3.0"}, Bad("3.0"), {{5, 0, 3}, 2, 3, 6, 1}},
        {"BothBadNamesFrom", 1, {{"1", "3"}}, {"два", "x"}, Bad("два"), {{5, 0, 3}, 1, 3, 6, 1}},
        {"FromKeptThoughOutOfRange", 1, {}, {"9", "+"}, Bad("+"), {{8, 0, 0}, 9, 0, 7, 0}},

        // Numbers but no vessels: both kept, nothing counted; range comes before same-vessel.
        {"FromZero", 1, {{"1", "3"}}, {"0", "1"}, Range(), {{5, 0, 3}, 0, 1, 6, 1}},
        {"FromFour", 1, {}, {"4", "1"}, Range(), {{8, 0, 0}, 4, 1, 7, 0}},
        {"ToMinusOne", 1, {}, {"1", "-1"}, Range(), {{8, 0, 0}, 1, -1, 7, 0}},
        {"HexMinusOne", 1, {}, {"$FFFFFFFF", "2"}, Range(), {{8, 0, 0}, -1, 2, 7, 0}},
        {"SameButOutOfRange", 1, {}, {"0", "0"}, Range(), {{8, 0, 0}, 0, 0, 7, 0}},

        // Counted moves that pour nothing.
        {"SameVessel", 1, {}, {"2", "2"},
         Counted(K::SameVessel, L::LineSet, "ОШИБКА", "1).   2 - 2"), {{8, 0, 0}, 2, 2, 6, 1}},
        {"EmptySourceIntoFullTarget", 1, {}, {"2", "1"},
         Counted(K::SourceEmpty, L::LineSet, "НЕТ ВОДЫ", "1).   2 - 1"), {{8, 0, 0}, 2, 1, 6, 1}},
        {"EmptySourceIntoFullVessel2", 1, {{"1", "2"}}, {"3", "2"},
         Counted(K::SourceEmpty, L::LineSet, "НЕТ ВОДЫ", "2).   3 - 2"), {{3, 5, 0}, 3, 2, 5, 2}},
        {"TargetFull", 1, {{"1", "2"}}, {"1", "2"},
         Counted(K::TargetFull, L::LineSet, "ПЕРЕЛИВ", "2).   1 - 2"), {{3, 5, 0}, 1, 2, 5, 2}},
        {"Task4FullTargetSourceLeft", 4, {{"1", "2"}, {"2", "3"}}, {"2", "3"},
         Counted(K::TargetFull, L::LineSet, "ПЕРЕЛИВ", "3).   2 - 3"), {{3, 1, 3}, 2, 3, 1, 3}},

        // Pours: each clears the line.
        {"FillsTarget", 1, {}, {"1", "2"},
         Counted(K::Poured, L::LineClear, "", "1).   1 - 2"), {{3, 5, 0}, 1, 2, 6, 1}},
        {"LogShowsConvertedNumbers", 1, {}, {"  +01", "0X2"},
         Counted(K::Poured, L::LineClear, "", "1).   1 - 2"), {{3, 5, 0}, 1, 2, 6, 1}},
        {"FullVessel2BackInto1", 1, {{"1", "2"}, {"1", "2"}}, {"2", "1"},
         Counted(K::Poured, L::LineClear, "", "3).   2 - 1"), {{8, 0, 0}, 2, 1, 4, 3}},
        {"OverflowStaysInSource", 1, {{"1", "3"}, {"3", "2"}}, {"1", "2"},
         Counted(K::Poured, L::LineClear, "", "3).   1 - 2"), {{3, 5, 0}, 1, 2, 4, 3}},
        // A part-filled vessel 2 into vessel 1 clears the error shown before, like any pour.
        {"PartVessel2Into1ClearsError", 1,
         {{"1", "3"}, {"3", "2"}, {"1", "3"}, {"3", "3"}}, {"2", "1"},
         Counted(K::Poured, L::LineClear, "", "5).   2 - 1"), {{5, 0, 3}, 2, 1, 2, 5}},
        {"Task2FirstPour", 2, {}, {"1", "2"},
         Counted(K::Poured, L::LineClear, "", "1).   1 - 2"), {{3, 7, 0}, 1, 2, 2, 1}},
        {"Task4SourceEmptiedFirst", 4, {{"1", "2"}, {"2", "3"}, {"3", "1"}}, {"2", "3"},
         Counted(K::Poured, L::LineClear, "", "4).   2 - 3"), {{6, 0, 1}, 2, 3, 0, 4}},
    };
    return Cases;
}
// clang-format on

class MakeMoveOutcome : public testing::TestWithParam<TMoveCase> {};

TEST_P(MakeMoveOutcome, ShowsAndChangesWhatTheRuleSays) {
    const TMoveCase& c = GetParam();
    const TZadInfo& task = ZadInfo(c.Task);
    TZadState state = PlayFromStart(task, c.Before);
    const TMoveOutcome outcome = MakeMove(task, state, c.Move.first, c.Move.second);
    // A failure prints field by field through the PrintTo functions, so the differing field can be
    // read off.
    EXPECT_EQ(outcome, c.Expected);
    EXPECT_EQ(state, c.After);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, MakeMoveOutcome, testing::ValuesIn(MoveCases()),
                         [](const testing::TestParamInfo<TMoveCase>& info) {
                             // The conversion must be spelled out, as a string view does not turn
                             // into a std::string by itself. The names become parts of test names
                             // and so must be unique, made of letters and digits.
                             return std::string(info.param.Name);
                         });

TEST(MakeMove, TheTwoPoursFromTask1sStartAndBack) {
    const TZadInfo& task = ZadInfo(1);
    TZadState state;
    ResetZad(task, state);
    struct TStep {
        TTyped Move;
        TMoveKind Kind;
        TLineAction Line;
        Vessels Amount;
    };
    const TStep steps[] = {
        {{"1", "2"}, TMoveKind::Poured, TLineAction::LineClear, {3, 5, 0}},
        {{"1", "2"}, TMoveKind::TargetFull, TLineAction::LineSet, {3, 5, 0}},
        {{"2", "1"}, TMoveKind::Poured, TLineAction::LineClear, {8, 0, 0}},
    };
    // One state runs through the three steps, so their order matters: the second finds vessel 2
    // full with 5 litres while 3 are left in vessel 1, and the third takes the 5 back to make 8.
    for (const TStep& step : steps) {
        const TMoveOutcome outcome = MakeMove(task, state, step.Move.first, step.Move.second);
        EXPECT_EQ(outcome.Kind, step.Kind);
        EXPECT_EQ(outcome.LineAction, step.Line);
        EXPECT_TRUE(outcome.Counted);
        EXPECT_EQ(state.Amount, step.Amount);
    }
    // The refused second pour counts like the other two.
    EXPECT_EQ(state.MoveCount, 3);
}

TEST(MakeMove, MovesLeftRunsFromTheBudgetPastZero) {
    for (const TZadInfo& task : ZadTable) {
        SCOPED_TRACE(testing::Message() << "task " << task.Number);
        TZadState state;
        ResetZad(task, state);
        EXPECT_EQ(state.MovesLeft, task.Budget);
        for (std::int32_t count = 1; count <= task.Budget + 3; ++count) {
            // Counted every time without changing the amounts, so the loop can run as long as it
            // likes.
            const TMoveOutcome outcome = MakeMove(task, state, "3", "3");
            EXPECT_EQ(state.MoveCount, count);
            EXPECT_EQ(state.MovesLeft, task.Budget - count);
            EXPECT_EQ(outcome.LogLine, std::to_string(count) + ").   3 - 3");
        }
        // MakeMove does not stop at the budget: the number left goes below zero, and three moves
        // past it give -3.
        EXPECT_EQ(state.MovesLeft, -3);
    }
}

TEST(ResetZad, PutsEveryTaskBackToItsStart) {
    for (const TZadInfo& task : ZadTable) {
        SCOPED_TRACE(testing::Message() << "task " << task.Number);
        // Mixes pours, an out-of-range number and a same-vessel move, so that amounts, vessel
        // numbers and both counts have left their start values.
        TZadState state = PlayFromStart(task, {{"1", "2"}, {"2", "3"}, {"4", "1"}, {"1", "1"}});
        // Without a changed amount the comparison after the reset would prove little.
        ASSERT_NE(state.Amount, task.Start);
        ResetZad(task, state);
        EXPECT_EQ(state, (TZadState{task.Start, 0, 0, task.Budget, 0}));
        // The log numbering comes from the move count, so it must begin at 1 again.
        EXPECT_EQ(MakeMove(task, state, "1", "2").LogLine, "1).   1 - 2");
    }
}

// Long random play, with bad and out-of-range texts mixed in: the liquid is kept, stays in
// its vessels, and only a pour moves it, filling the target or emptying the source.
TEST(MakeMove, RandomPlayKeepsTheLiquidInItsVessels) {
    // The fixed seed makes a failure repeatable. The generator is shared by the tasks, so each
    // goes on where the one before stopped and gets other moves.
    pluhar_test::TRandomTexts texts(20240611);
    for (const TZadInfo& task : ZadTable) {
        SCOPED_TRACE(testing::Message() << "task " << task.Number);
        TZadState state;
        ResetZad(task, state);
        for (int move = 0; move < 3000; ++move) {
            // Drawn in two statements because the order in which function arguments are evaluated
            // is not fixed; drawing inside the call could swap the texts.
            const std::string_view from = texts.Next();
            const std::string_view to = texts.Next();
            // A copy, since MakeMove changes the state in place.
            const Vessels before = state.Amount;
            const TMoveOutcome outcome = MakeMove(task, state, from, to);
            SCOPED_TRACE(testing::Message()
                         << "move " << move << ": '" << from << "' -> '" << to << "'");

            // Every task starts with vessel 1 full and the others empty, so the total is the
            // capacity of vessel 1, for instance 8 litres in task 1. ASSERT ends the test at the
            // first break, before thousands of further moves repeat it.
            ASSERT_EQ(std::accumulate(state.Amount.begin(), state.Amount.end(), 0),
                      task.Capacity[0]);
            for (std::size_t v = 0; v < state.Amount.size(); ++v) {
                ASSERT_GE(state.Amount[v], 0);
                ASSERT_LE(state.Amount[v], task.Capacity[v]);
            }
            // Holds after uncounted input too, since that changes neither number.
            ASSERT_EQ(state.MovesLeft + state.MoveCount, task.Budget);

            const bool counted = outcome.Kind != TMoveKind::EmptyInput &&
                                 outcome.Kind != TMoveKind::NotANumber &&
                                 outcome.Kind != TMoveKind::OutOfRange;
            ASSERT_EQ(outcome.Counted, counted);
            if (outcome.Kind != TMoveKind::Poured) {
                ASSERT_EQ(state.Amount, before);
                continue;
            }
            ASSERT_EQ(outcome.LineAction, TLineAction::LineClear);
            // A pour must move something; with an empty source or a full target the outcome has to
            // be another kind.
            ASSERT_NE(state.Amount, before);
            // Past the check above the move was a pour, so both numbers are vessels from 1 to 3
            // and the indexes stay within the array.
            const auto i = static_cast<std::size_t>(state.FromNo - 1);
            const auto j = static_cast<std::size_t>(state.ToNo - 1);
            // A pour stops for one of two reasons: the source has run dry or the target is full.
            // Both may hold at once.
            ASSERT_TRUE(state.Amount[i] == 0 || state.Amount[j] == task.Capacity[j]);
            // The third vessel is not touched.
            const std::size_t k = 3 - i - j;
            // The three indexes add up to 3, so the one left over is 3 - i - j: from vessel 1 into
            // vessel 3, i is 0, j is 2 and k is 1. This relies on source and target being
            // different, which a pour guarantees.
            ASSERT_EQ(state.Amount[k], before[k]);
        }
    }
}

} // namespace
