// SPDX-License-Identifier: MIT
// What a screen reader is told after a press of OK: the change a sighted pupil sees, in words.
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

// How a grade box is read: its text, or in words where the text is nothing or a dash.
std::string GradeBoxName(std::string_view gradeText);

} // namespace pluhar
