// SPDX-License-Identifier: MIT
// One run of one task as its window plays it: the move rule and the grading in their order, and
// what the run remembers about the task beyond its state.
#pragma once

#include "grading.h"
#include "move.h"
#include "zadtable.h"

#include <string_view>

namespace pluhar {

// What one press of OK comes to, for the window to show.
struct TPressOutcome {
    bool Taken = false;       // false once the task has its verdict: the press changed nothing
    TMoveOutcome Move;        // what MakeMove made of the texts; default when not taken
    TZadVerdict Verdict;      // GradeMove's verdict after a counted move; NoVerdict otherwise
    bool CounterGone = false; // the moves-left counter is hidden from now on
    bool Finished = false;    // the task has its verdict: OK takes no more presses
    bool operator==(const TPressOutcome&) const = default;
};

// The state of one task and two facts that outlast an activation: the first verdict ends the
// task for the rest of the run, and the moves-left counter, once it has reached 0, is gone for
// good. Activation resets the state, never these two.
class TZadSession {
public:
    // A fresh session stands at the task's start.
    explicit TZadSession(const TZadInfo& task);

    // Activation: ResetZad on the state.
    void Reset();
    // One press of OK with the texts of the two boxes: MakeMove, then GradeMove after a counted
    // move. Refused, changing nothing, once the task has its verdict.
    TPressOutcome Press(std::string_view fromText, std::string_view toText);

    const TZadInfo& Task() const { return *Info; }
    const TZadState& State() const { return ZadState; }
    // The verdict that ended the task; NoVerdict while it is played.
    const TZadVerdict& Verdict() const { return FinalVerdict; }
    bool Finished() const { return FinalVerdict.Kind != TVerdictKind::NoVerdict; }
    bool CounterGone() const { return CounterHidden; }

    bool operator==(const TZadSession&) const = default;

private:
    const TZadInfo* Info; // a pointer, so that a session can be copied and assigned
    TZadState ZadState;
    TZadVerdict FinalVerdict;
    bool CounterHidden = false;
};

} // namespace pluhar
