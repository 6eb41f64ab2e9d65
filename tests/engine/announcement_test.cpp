// SPDX-License-Identifier: MIT
// What a screen reader is told as a task window opens and after a press, played through the real
// move rule and grading, and the words for the grades in the list.
#include "announcement.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace pluhar;
using pluhar_test::TTyped;

// One played-out press with the text it must produce. The session supplies the amounts, the move
// number and the verdict, while the two message lines are written by hand, so a row has to give
// lines that fit its own moves. No assertion compares them with what the session says.
struct TPressCase {
    // Becomes the last part of the test's name, so it must be unique in its table and use only
    // ASCII letters, digits and underscores, as GoogleTest demands.
    const char* Name;
    int Task;
    // The pairs hold string views, which do not own their characters. String literals suit them
    // because they live as long as the program.
    std::vector<TTyped> Before; // moves played before the press
    bool Reopened;              // the task was opened anew after them
    TTyped Typed;
    std::string LineBefore;
    std::string LineAfter; // what the window's message line shows once the press is over
    std::string Expected;
};

// Holds nothing itself: it ties the row type to the test body, and GoogleTest builds a new
// instance for each row, so no session is carried from one row to the next.
class PressAnnouncementCases : public testing::TestWithParam<TPressCase> {};

TEST_P(PressAnnouncementCases, TellsWhatThePressChanged) {
    const TPressCase& press = GetParam();
    const TZadInfo& task = ZadInfo(press.Task);
    TZadSession session(task);
    // The outcomes of these presses are dropped; what counts is the state they leave in the
    // session, including moves used up without pouring.
    for (const auto& [from, to] : press.Before) {
        session.Press(from, to);
    }
    // Reset has to come after the earlier moves and before the tested press. Task 2 with three
    // presses of 1 to 2 uses up its budget of 3; after Reset the next press is move 1 again and
    // starts from 10, 0, 0, yet the counter remains unmentioned.
    if (press.Reopened) {
        session.Reset();
    }
    // The state is read only after the press, since the expected amounts and moves left are those
    // the press leads to. Reading it earlier would tell the first pour of task 2 as 10, 0, 0
    // instead of 3, 7, 0.
    TPressResult result;
    result.Press = session.Press(press.Typed.first, press.Typed.second);
    result.State = session.State();
    result.LineBefore = press.LineBefore;
    result.LineAfter = press.LineAfter;
    EXPECT_EQ(PressAnnouncement(result), press.Expected);
}

// A std::string and not a bare literal, so that the rows below can join it to a literal with +.
const std::string TaskEnded = "Задание окончено, кнопка OK отключена.";

// Amounts and counters follow from the task's capacities and budget. GradedVerdict plays task 2
// (10, 7, 2 litres): 10,0,0 becomes 3,7,0, then 3,5,2, then 5,5,0, the goal on move 3 of 3, hence
// a 5. FailedVerdict makes twelve counted moves that pour nothing, nine over that budget. Pressing
// a vessel into itself or pouring from an empty one still costs a move, while an out-of-range
// number costs none and leaves the amounts untold. Unreadable input gives an empty text, even with
// an old error on the line.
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

// The result is filled in by hand, without a session, because no task holds amounts such as 111
// litres. Taken, Poured and Counted make it look like an ordinary pour, the kind of press whose
// amounts are told.
TEST(PressAnnouncement, CountsLitresAsRussianDoes) {
    TPressResult press;
    press.Press.Taken = true;
    press.Press.Move.Kind = TMoveKind::Poured;
    press.Press.Move.Counted = true;
    press.Press.CounterGone = true;
    press.State.MovesLeft = -1;
    // The last two digits decide first: 11 to 14 take "литров", so 111 does too although it ends
    // in 1. Otherwise a final 1 takes "литр" (21, 101), a final 2 to 4 takes "литра" (22), and the
    // rest, 0 included, take "литров".
    const std::vector<std::pair<std::int32_t, std::string>> cases{
        {1, "1 литр"},     {2, "2 литра"},      {4, "4 литра"},    {5, "5 литров"},
        {11, "11 литров"}, {12, "12 литров"},   {14, "14 литров"}, {21, "21 литр"},
        {22, "22 литра"},  {111, "111 литров"}, {101, "101 литр"}, {0, "0 литров"},
    };
    for (const auto& [amount, words] : cases) {
        press.State.Amount = {amount, 0, 0};
        // The comma closes the word: without it "1 литр" would also be found inside a wrong "1
        // литра".
        EXPECT_NE(PressAnnouncement(press).find("Сосуд 1: " + words + ","), std::string::npos)
            << amount;
    }
}

// Has no blank at its end, although the last line of this statement in the task table has one: the
// announcement must drop it, and the exact comparison would show it.
const std::string Task2Statement =
    "Две группы альпинистов готовятся к восхождению. Для приготовления еды они используют "
    "примусы, которые заправляют бензином. В альплагере имеется 10-литровая канистра бензина. "
    "Имеются еще пустые сосуды в 7 и 2 литров. Как разлить бензин в два сосуда по 5 литров в "
    "каждом?";
// Ends in a blank so that the statement can be appended directly. In the goal only the last number
// sets the form of the word: "5, 5 и 0 литров" here, but "6, 0 и 1 литр" for task 4.
const std::string Task2Start =
    "Сосуд 1 вмещает 10 литров, сосуд 2 — 7 литров, сосуд 3 — 2 литра. Сосуд 1: 10 литров, сосуд "
    "2: 0 литров, сосуд 3: 0 литров. Цель: 5, 5 и 0 литров. ";

struct TOpeningCase {
    const char* Name;
    int Task;
    // May be empty; the session is reset in either case.
    std::vector<TTyped> Before; // moves played before the window opens anew
    std::string Expected;
};

class OpeningAnnouncementCases : public testing::TestWithParam<TOpeningCase> {};

TEST_P(OpeningAnnouncementCases, TellsTheTaskAsItsWindowOpens) {
    const TOpeningCase& opening = GetParam();
    TZadSession session(ZadInfo(opening.Task));
    for (const auto& [from, to] : opening.Before) {
        session.Press(from, to);
    }
    // Reset puts the amounts back to the start but keeps a grade, a failure and a used-up counter,
    // which is why the rows with earlier moves differ in their first sentences only.
    session.Reset();
    EXPECT_EQ(OpeningAnnouncement(session), opening.Expected);
}

// In task 2 one move followed by Reset gives the full 3 moves back, whereas three moves of 2 into
// 2 spend the budget and the counter sentence is gone for good. A graded or failed task tells its
// result in place of the counter, yet still lists the starting amounts. The failed row makes
// seventeen counted moves against a budget of 8.
INSTANTIATE_TEST_SUITE_P(
    Openings, OpeningAnnouncementCases,
    testing::Values(
        TOpeningCase{"Fresh", 2, {}, "Задача 2. Осталось ходов: 3. " + Task2Start + Task2Statement},
        TOpeningCase{"AfterGoingBackMidTask",
                     2,
                     {{"1", "2"}},
                     "Задача 2. Осталось ходов: 3. " + Task2Start + Task2Statement},
        TOpeningCase{"TheCounterStaysGone",
                     2,
                     {{"2", "2"}, {"2", "2"}, {"2", "2"}},
                     "Задача 2. " + Task2Start + Task2Statement},
        TOpeningCase{"Graded",
                     2,
                     {{"1", "2"}, {"2", "3"}, {"3", "1"}},
                     "Задача 2. Оценка: 5. Задание окончено, кнопка OK отключена. " + Task2Start +
                         Task2Statement},
        TOpeningCase{"Failed", 6, std::vector<TTyped>(17, {"2", "2"}),
                     "Задача 6. Не решена. Задание окончено, кнопка OK отключена. Сосуд 1 "
                     "вмещает 10 литров, сосуд 2 — 7 литров, сосуд 3 — 4 литра. Сосуд 1: 10 "
                     "литров, сосуд 2: 0 литров, сосуд 3: 0 литров. Цель: 5, 5 и 0 литров. На "
                     "другой год Винни Пух запасся 10 литрами меда. Под руками у него два ведра - "
                     "7-литровое и 4-литровое. Как ему разделить мед пополам?"},
        TOpeningCase{
            "GoalOfTask4",
            4,
            {},
            "Задача 4. Осталось ходов: 4. Сосуд 1 вмещает 7 литров, сосуд 2 — 4 литра, сосуд 3 "
            "— 3 литра. Сосуд 1: 7 литров, сосуд 2: 0 литров, сосуд 3: 0 литров. Цель: 6, 0 и 1 "
            "литр. У Карлсона есть ведро варенья, оно вмещает 7 "
            "литров. У него есть 2 пустых ведерка - 4-литровое и 3-литровое. Помогите "
            "Карлсону отлить 1 литр варенья к чаю в меньшее (3-литровое) ведерко, оставив "
            "6 литров в большом (7-литровом) ведре."}),
    [](const testing::TestParamInfo<TOpeningCase>& info) { return std::string(info.param.Name); });

TEST(OpeningAnnouncement, EveryTaskEndsWithItsStatementWithoutItsHeading) {
    for (const TZadInfo& task : ZadTable) {
        const std::string text = OpeningAnnouncement(TZadSession(task));
        SCOPED_TRACE(text);
        EXPECT_TRUE(text.starts_with("Задача " + std::to_string(task.Number) + ". "));
        // The heading is the first entry of TaskLines, in capitals. The search minds case, so
        // "Задание окончено" would not trip it.
        EXPECT_EQ(text.find("ЗАДАНИЕ"), std::string::npos);
        // The statement's lines run on as one text, each word once, with no double blanks.
        std::string last(task.TaskLines.back());
        // Some statements end in a blank in the table, and the announcement does not repeat it, so
        // it is cut before the endings are compared.
        while (last.ends_with(' ')) {
            last.pop_back();
        }
        EXPECT_TRUE(text.ends_with(last)) << last;
        // Entry 1 is the first line after the heading, so together with the check on the ending
        // this shows that the statement is there from its start to its end.
        EXPECT_NE(text.find(std::string(task.TaskLines[1])), std::string::npos);
        // Catches a joint that adds its own blank after a line that already ends in one.
        EXPECT_EQ(text.find("  "), std::string::npos);
    }
}

// Each vessel's number with its capacity, once, as the task's first words after its counter:
// what the picture shows by the vessels' heights. A press tells only what it changed.
TEST(OpeningAnnouncement, EveryTaskTellsEachVesselsCapacityOnce) {
    // Ordered by task number, as the lookup below uses Number - 1. A new task needs its row here:
    // a missing one would be left as an empty string without a compile error.
    const std::array<std::string, TaskCount> told{
        "Сосуд 1 вмещает 8 литров, сосуд 2 — 5 литров, сосуд 3 — 3 литра.",
        "Сосуд 1 вмещает 10 литров, сосуд 2 — 7 литров, сосуд 3 — 2 литра.",
        "Сосуд 1 вмещает 12 литров, сосуд 2 — 8 литров, сосуд 3 — 3 литра.",
        "Сосуд 1 вмещает 7 литров, сосуд 2 — 4 литра, сосуд 3 — 3 литра.",
        "Сосуд 1 вмещает 6 литров, сосуд 2 — 5 литров, сосуд 3 — 1 литр.",
        "Сосуд 1 вмещает 10 литров, сосуд 2 — 7 литров, сосуд 3 — 4 литра.",
    };
    for (const TZadInfo& task : ZadTable) {
        TZadSession session(task);
        const std::string text = OpeningAnnouncement(session);
        const std::string& capacities = told.at(static_cast<std::size_t>(task.Number - 1));
        SCOPED_TRACE(text);
        // The session is fresh, so the moves left equal the whole budget.
        const std::string counter = "Осталось ходов: " + std::to_string(task.Budget) + ". ";
        EXPECT_TRUE(text.starts_with("Задача " + std::to_string(task.Number) + ". " + counter +
                                     capacities + " Сосуд 1: "));
        // First and last occurrence coincide only when the sentence stands once; that it stands at
        // all is settled by the check before.
        EXPECT_EQ(text.find(capacities), text.rfind(capacities));
        TPressResult press;
        // Vessel 1 starts full and vessel 2 empty, so this pours in every task and the amounts are
        // told, which is where capacities could slip in.
        press.Press = session.Press("1", "2");
        press.State = session.State();
        EXPECT_EQ(PressAnnouncement(press).find("вмещает"), std::string::npos);
    }
}

// An empty grade means none yet and a dash means failed. GradeNews puts the task number before the
// same words and a full stop after them.
TEST(GradeDescription, TellsTheGradeOrThatThereIsNone) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "нет оценки"}, {"-", "не решена"}, {"5", "оценка 5"}, {"1", "оценка 1"}};
    for (const auto& [grade, words] : cases) {
        EXPECT_EQ(GradeDescription(grade), words) << grade;
    }
    EXPECT_EQ(GradeNews(2, "5"), "Задача 2: оценка 5.");
    EXPECT_EQ(GradeNews(6, "-"), "Задача 6: не решена.");
}

// Unlike GradeDescription, a numeric grade is returned as the bare digit, without "оценка"; only
// the empty text and the dash are replaced by words.
TEST(GradeBoxName, ReadsTheGradeOrWordsForNoneAndTheDash) {
    EXPECT_EQ(GradeBoxName(""), "нет оценки");
    EXPECT_EQ(GradeBoxName("-"), "не решена");
    for (const char* grade : {"5", "4", "3", "2", "1"}) {
        EXPECT_EQ(GradeBoxName(grade), grade);
    }
}

} // namespace
