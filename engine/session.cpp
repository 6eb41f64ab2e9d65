// SPDX-License-Identifier: MIT
// One run of one task: a press runs the move rule, then grades a counted move.
#include "session.h"

namespace pluhar {

TZadSession::TZadSession(const TZadInfo& task) : Info(&task) {
    ResetZad(task, ZadState);
}

void TZadSession::Reset() {
    ResetZad(*Info, ZadState);
}

TPressOutcome TZadSession::Press(std::string_view fromText, std::string_view toText) {
    TPressOutcome press;
    if (Finished()) {
        press.CounterGone = CounterHidden;
        press.Finished = true;
        return press;
    }
    press.Taken = true;
    press.Move = MakeMove(*Info, ZadState, fromText, toText);
    if (press.Move.Counted) {
        // MovesLeft drops by one per counted move, so "at most 0" is "has reached 0".
        CounterHidden = CounterHidden || ZadState.MovesLeft <= 0;
        press.Verdict = GradeMove(*Info, ZadState);
        if (press.Verdict.Kind != TVerdictKind::NoVerdict) {
            FinalVerdict = press.Verdict;
        }
    }
    press.CounterGone = CounterHidden;
    press.Finished = Finished();
    return press;
}

} // namespace pluhar
