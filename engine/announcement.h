// SPDX-License-Identifier: MIT
// What a screen reader is told as a task window opens, after a press of OK and back in the list:
// what a sighted pupil sees there, in words.
#pragma once

#include "session.h"

#include <string>

namespace pluhar {

// What one press of OK changed in the task window, as the pupil sees it.
struct TPressResult {
    TPressOutcome Press;    // what the task's session made of it
    TZadState State;        // after the press
    std::string LineBefore; // the message line before the press
    std::string LineAfter;  // and once the press is over
};

// The sentence that tells the change, in Russian; empty when the press changed nothing in the
// window (its message box, which the reader reads by itself, was all there was).
std::string PressAnnouncement(const TPressResult& press);

// The sentence that tells what the task window shows as it opens, in Russian: which task, what
// each vessel holds and what stands in it, the goal, the moves left (or that the task is over)
// and the statement.
std::string OpeningAnnouncement(const TZadSession& session);

// How a grade box is read: its text, or in words where the text is nothing or a dash.
std::string GradeBoxName(std::string_view gradeText);
// How an option button tells its task's grade: "оценка 5", "нет оценки" or "не решена".
std::string GradeDescription(std::string_view gradeText);
// The news of a grade just given, as the list tells it: "Задача 2: оценка 5."
std::string GradeNews(int number, std::string_view gradeText);

} // namespace pluhar
