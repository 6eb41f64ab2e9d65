// SPDX-License-Identifier: MIT
// The sentence a screen reader is given after a press of OK.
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
    // The message line's own texts may end in an exclamation mark; nothing is added to those.
    if (!text.ends_with('!')) {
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
    if (verdict.Kind == TVerdictKind::Graded) {
        sentence(text, "Оценка: " + verdict.GradeText);
    }
    if (verdict.Kind != TVerdictKind::NoVerdict) {
        sentence(text, "Задание окончено, кнопка OK отключена");
    }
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

} // namespace pluhar
