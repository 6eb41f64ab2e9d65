// SPDX-License-Identifier: MIT
// Grading: the band table that turns a reached goal and a move count into a school grade.
#include "grading.h"

#include <array>
#include <string_view>

namespace pluhar {

namespace {

struct TGradeBand {
    std::int32_t FirstExtra; // counted moves beyond the budget, first and last of the band
    std::int32_t LastExtra;
    std::int32_t Grade;
    std::string_view Text; // both the box and the message line
    std::string_view GradeText;
};

constexpr std::array<TGradeBand, 5> GradeBands{{
    {0, 0, 5, "Отлично!", "5"},
    {1, 2, 4, "Хорошо!", "4"},
    {3, 4, 3, "Удовлетворительно!", "3"},
    {5, 6, 2, "Неудовлетворительно!", "2"},
    {7, 8, 1, "Очень плохо!", "1"},
}};

// Past the last band the task is failed, whether or not the goal is reached.
constexpr std::int32_t LastGradedExtra = GradeBands.back().LastExtra;

constexpr std::string_view FailedBoxText = "Задача не решена";
constexpr std::string_view FailedLineText = "Задача не решена!";
constexpr std::string_view FailedGradeText = "-";

// Strings are built, not assigned, which also keeps g++ 12 at -O3 clear of a false
// -Wrestrict on short assignments.
TZadVerdict Verdict(TVerdictKind kind, std::int32_t grade, std::string_view boxText,
                    std::string_view lineText, std::string_view gradeText) {
    return {kind, grade, std::string(boxText), std::string(lineText), std::string(gradeText)};
}

} // namespace

TZadVerdict GradeMove(const TZadInfo& task, const TZadState& state) {
    // Widened so that no count and budget can overflow the difference.
    const std::int64_t extra = std::int64_t{state.MoveCount} - task.Budget;
    if (state.Amount == task.Goal) {
        for (const TGradeBand& band : GradeBands) {
            if (extra >= band.FirstExtra && extra <= band.LastExtra) {
                return Verdict(TVerdictKind::Graded, band.Grade, band.Text, band.Text,
                               band.GradeText);
            }
        }
    }
    if (extra > LastGradedExtra) {
        return Verdict(TVerdictKind::Failed, 0, FailedBoxText, FailedLineText, FailedGradeText);
    }
    return {};
}

} // namespace pluhar
