// SPDX-License-Identifier: MIT
// The sentences a screen reader is given as a task window opens, after a press of OK and for the
// grades in the list.
#include "announcement.h"

namespace pluhar {

namespace {

// "литр", "литра" or "литров", as Russian counts them.
std::string_view litres(std::int32_t amount) {
    const std::int32_t lastTwo = amount % 100;
    const std::int32_t last = amount % 10;
    if (last == 1 && lastTwo != 11) {
        return "литр";
    }
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
        return "литра";
    }
    return "литров";
}

void sentence(std::string& into, const std::string& text) {
    if (!into.empty()) {
        into += ' ';
    }
    into += text;
    // The message line's texts may end in an exclamation mark, the statements in a full stop or
    // a question mark; nothing is added to those.
    if (!text.ends_with('!') && !text.ends_with('?') && !text.ends_with('.')) {
        into += '.';
    }
}

std::string amounts(const Vessels& amount) {
    std::string text;
    for (int vessel = 0; vessel < VesselCount; ++vessel) {
        text += vessel == 0 ? "Сосуд " : ", сосуд ";
        text += std::to_string(vessel + 1) + ": " + std::to_string(amount[vessel]) + " ";
        text += litres(amount[vessel]);
    }
    return text;
}

// "Сосуд 1 вмещает 10 литров, сосуд 2 — 7 литров, сосуд 3 — 2 литра": what the picture shows by
// the vessels' heights and their numbers above them.
std::string capacities(const Vessels& capacity) {
    std::string text;
    for (int vessel = 0; vessel < VesselCount; ++vessel) {
        text += vessel == 0 ? "Сосуд " : ", сосуд ";
        text += std::to_string(vessel + 1) + (vessel == 0 ? " вмещает " : " — ");
        text += std::to_string(capacity[vessel]) + " " + std::string(litres(capacity[vessel]));
    }
    return text;
}

// "5, 5 и 0 литров": the amounts in the order of the vessels, counted by the last one.
std::string amountList(const Vessels& amount) {
    std::string text;
    for (int vessel = 0; vessel < VesselCount; ++vessel) {
        text += vessel == 0 ? "" : vessel + 1 == VesselCount ? " и " : ", ";
        text += std::to_string(amount[vessel]);
    }
    return text + " " + std::string(litres(amount[VesselCount - 1]));
}

// The statement without its heading line ("ЗАДАНИЕ 2."), which the first sentence already
// says; its lines are broken where the box wraps them, mostly after a blank.
std::string statementText(const TZadInfo& task) {
    std::string text;
    for (std::size_t line = 1; line < task.TaskLines.size(); ++line) {
        if (!text.empty() && text.back() != ' ') {
            text += ' ';
        }
        text += task.TaskLines[line];
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// What a verdict leaves in the window: the grade and the disabled OK button.
void verdictSentences(std::string& text, const TZadVerdict& verdict) {
    if (verdict.Kind == TVerdictKind::Graded) {
        sentence(text, "Оценка: " + verdict.GradeText);
    }
    if (verdict.Kind != TVerdictKind::NoVerdict) {
        sentence(text, "Задание окончено, кнопка OK отключена");
    }
}

} // namespace

std::string PressAnnouncement(const TPressResult& press) {
    const TMoveOutcome& outcome = press.Press.Move;
    const TZadVerdict& verdict = press.Press.Verdict;
    const TZadState& state = press.State;
    std::string text;
    if (outcome.Kind == TMoveKind::EmptyInput || outcome.Kind == TMoveKind::NotANumber) {
        return text;
    }
    if (outcome.Counted) {
        sentence(text, "Ход " + std::to_string(state.MoveCount) + ": из " +
                           std::to_string(state.FromNo) + " в " + std::to_string(state.ToNo));
    }
    if (!press.LineAfter.empty()) {
        sentence(text, "Сообщение: " + press.LineAfter);
    } else if (!press.LineBefore.empty()) {
        sentence(text, "Сообщение стёрто");
    }
    if (!outcome.Counted) {
        sentence(text, "Ход не засчитан");
        return text;
    }
    sentence(text, amounts(state.Amount));
    if (!press.Press.CounterGone) {
        sentence(text, "Осталось ходов: " + std::to_string(state.MovesLeft));
    } else if (state.MovesLeft == 0) {
        // The counter disappears as the moves left reach 0; the 0 itself is never shown.
        sentence(text, "Счётчик ходов скрыт");
    }
    verdictSentences(text, verdict);
    return text;
}

std::string OpeningAnnouncement(const TZadSession& session) {
    const TZadInfo& task = session.Task();
    const TZadState& state = session.State();
    std::string text;
    sentence(text, "Задача " + std::to_string(task.Number));
    if (session.Verdict().Kind == TVerdictKind::Failed) {
        sentence(text, "Не решена");
    }
    verdictSentences(text, session.Verdict());
    if (!session.CounterGone()) {
        sentence(text, "Осталось ходов: " + std::to_string(state.MovesLeft));
    }
    sentence(text, capacities(task.Capacity));
    sentence(text, amounts(state.Amount));
    sentence(text, "Цель: " + amountList(task.Goal));
    sentence(text, statementText(task));
    return text;
}

std::string GradeBoxName(std::string_view gradeText) {
    if (gradeText.empty()) {
        return "нет оценки";
    }
    if (gradeText == "-") {
        return "не решена";
    }
    return std::string(gradeText);
}

std::string GradeDescription(std::string_view gradeText) {
    const std::string name = GradeBoxName(gradeText);
    return name == gradeText ? "оценка " + name : name;
}

std::string GradeNews(int number, std::string_view gradeText) {
    std::string text;
    sentence(text, "Задача " + std::to_string(number) + ": " + GradeDescription(gradeText));
    return text;
}

} // namespace pluhar
