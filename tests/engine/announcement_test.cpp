// SPDX-License-Identifier: MIT
// What a screen reader is told after a press: presses played through the real move rule and
// grading, and the words for the grade boxes.
#include "announcement.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace pluhar;
using pluhar_test::TTyped;

struct TPressCase {
    const char* Name;
    int Task;
    std::vector<TTyped> Before; // moves played before the press
    bool Reopened;              // the task was opened anew after them
    TTyped Typed;
    std::string LineBefore;
    std::string LineAfter; // what the window's message line shows once the press is over
    std::string Expected;
};

class PressAnnouncementCases : public testing::TestWithParam<TPressCase> {};

TEST_P(PressAnnouncementCases, TellsWhatThePressChanged) {
    const TPressCase& press = GetParam();
    const TZadInfo& task = ZadInfo(press.Task);
    TZadSession session(task);
    for (const auto& [from, to] : press.Before) {
        session.Press(from, to);
    }
    if (press.Reopened) {
        session.Reset();
    }
    TPressResult result;
    result.Press = session.Press(press.Typed.first, press.Typed.second);
    result.State = session.State();
    result.LineBefore = press.LineBefore;
    result.LineAfter = press.LineAfter;
    EXPECT_EQ(PressAnnouncement(result), press.Expected);
}

const std::string TaskEnded = "Задание окончено, кнопка OK отключена.";

INSTANTIATE_TEST_SUITE_P(
    Presses, PressAnnouncementCases,
    testing::Values(
        TPressCase{"FirstPour",
                   2,
                   {},
                   false,
                   {"1", "2"},
                   "",
                   "",
                   "Ход 1: из 1 в 2. Сосуд 1: 3 литра, сосуд 2: 7 литров, сосуд 3: 0 литров. "
                   "Осталось ходов: 2."},
        TPressCase{"PourClearsAnError",
                   1,
                   {{"2", "2"}},
                   false,
                   {"1", "3"},
                   "ОШИБКА",
                   "",
                   "Ход 2: из 1 в 3. Сообщение стёрто. Сосуд 1: 5 литров, сосуд 2: 0 литров, "
                   "сосуд 3: 3 литра. Осталось ходов: 5."},
        TPressCase{"SameVesselIsToldAgain",
                   1,
                   {{"2", "2"}},
                   false,
                   {"3", "3"},
                   "ОШИБКА",
                   "ОШИБКА",
                   "Ход 2: из 3 в 3. Сообщение: ОШИБКА. Сосуд 1: 8 литров, сосуд 2: 0 литров, "
                   "сосуд 3: 0 литров. Осталось ходов: 5."},
        TPressCase{"SourceEmpty",
                   1,
                   {},
                   false,
                   {"2", "1"},
                   "",
                   "НЕТ ВОДЫ",
                   "Ход 1: из 2 в 1. Сообщение: НЕТ ВОДЫ. Сосуд 1: 8 литров, сосуд 2: 0 литров, "
                   "сосуд 3: 0 литров. Осталось ходов: 6."},
        TPressCase{"OutOfRangeIsNotCounted",
                   1,
                   {},
                   false,
                   {"4", "1"},
                   "",
                   "ИМЕЕТСЯ ТОЛЬКО ТРИ СОСУДА",
                   "Сообщение: ИМЕЕТСЯ ТОЛЬКО ТРИ СОСУДА. Ход не засчитан."},
        TPressCase{
            "EmptyInputChangesNothingInTheWindow", 1, {}, false, {"", "1"}, "ОШИБКА", "ОШИБКА", ""},
        TPressCase{"NotANumberChangesNothingInTheWindow", 1, {}, false, {"a", "1"}, "", "", ""},
        TPressCase{"TheBudgetsLastMoveHidesTheCounter",
                   2,
                   {{"1", "2"}, {"1", "2"}},
                   false,
                   {"1", "2"},
                   "ПЕРЕЛИВ",
                   "ПЕРЕЛИВ",
                   "Ход 3: из 1 в 2. Сообщение: ПЕРЕЛИВ. Сосуд 1: 3 литра, сосуд 2: 7 литров, "
                   "сосуд 3: 0 литров. Счётчик ходов скрыт."},
        TPressCase{"MovesBeyondTheBudgetSayNothingOfTheCounter",
                   2,
                   {{"1", "2"}, {"2", "3"}, {"2", "2"}},
                   false,
                   {"1", "1"},
                   "ОШИБКА",
                   "ОШИБКА",
                   "Ход 4: из 1 в 1. Сообщение: ОШИБКА. Сосуд 1: 3 литра, сосуд 2: 5 литров, "
                   "сосуд 3: 2 литра."},
        TPressCase{"AHiddenCounterIsNotReadAfterANewStart",
                   2,
                   {{"1", "2"}, {"1", "2"}, {"1", "2"}},
                   true,
                   {"1", "3"},
                   "",
                   "",
                   "Ход 1: из 1 в 3. Сосуд 1: 8 литров, сосуд 2: 0 литров, сосуд 3: 2 литра."},
        TPressCase{"GradedVerdict",
                   2,
                   {{"1", "2"}, {"2", "3"}},
                   false,
                   {"3", "1"},
                   "",
                   "Отлично!",
                   "Ход 3: из 3 в 1. Сообщение: Отлично! Сосуд 1: 5 литров, сосуд 2: 5 литров, "
                   "сосуд 3: 0 литров. Счётчик ходов скрыт. Оценка: 5. " +
                       TaskEnded},
        TPressCase{"FailedVerdict",
                   2,
                   std::vector<TTyped>(11, {"2", "2"}),
                   false,
                   {"1", "1"},
                   "ОШИБКА",
                   "Задача не решена!",
                   "Ход 12: из 1 в 1. Сообщение: Задача не решена! Сосуд 1: 10 литров, сосуд 2: 0 "
                   "литров, сосуд 3: 0 литров. " +
                       TaskEnded}),
    [](const testing::TestParamInfo<TPressCase>& info) { return std::string(info.param.Name); });

TEST(PressAnnouncement, CountsLitresAsRussianDoes) {
    TPressResult press;
    press.Press.Taken = true;
    press.Press.Move.Kind = TMoveKind::Poured;
    press.Press.Move.Counted = true;
    press.Press.CounterGone = true;
    press.State.MovesLeft = -1;
    const std::vector<std::pair<std::int32_t, std::string>> cases{
        {1, "1 литр"},     {2, "2 литра"},      {4, "4 литра"},    {5, "5 литров"},
        {11, "11 литров"}, {12, "12 литров"},   {14, "14 литров"}, {21, "21 литр"},
        {22, "22 литра"},  {111, "111 литров"}, {101, "101 литр"}, {0, "0 литров"},
    };
    for (const auto& [amount, words] : cases) {
        press.State.Amount = {amount, 0, 0};
        EXPECT_NE(PressAnnouncement(press).find("Сосуд 1: " + words + ","), std::string::npos)
            << amount;
    }
}

TEST(GradeBoxName, ReadsTheGradeOrWordsForNoneAndTheDash) {
    EXPECT_EQ(GradeBoxName(""), "нет оценки");
    EXPECT_EQ(GradeBoxName("-"), "не решена");
    for (const char* grade : {"5", "4", "3", "2", "1"}) {
        EXPECT_EQ(GradeBoxName(grade), grade);
    }
}

} // namespace
