// SPDX-License-Identifier: MIT
// Fuzz target: plays any typed texts through the session of one task as its window does, and
// checks after every press and reopening what the rules promise about the state, the outcome,
// the verdict and the moves-left counter.
//
// Input: the first line's first byte picks the task ('1'..'6'; any byte maps onto one). Each
// further line is one press of OK, the from-text and the to-text split at the first tab; a line
// without a tab reopens the window. A backslash takes the next byte literally, so a text may hold
// any byte, tabs and line breaks included.
#include "fuzz_support.h"
#include "reference_integer.h"

#include "session.h"
#include "zadtable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using namespace pluhar;
using pluhar_fuzz::Quoted;

// One decoded line of the input. It begins as a reopening and turns into a press only when an
// unescaped tab is met; without one, whatever From gathered is ignored by the replay.
struct TStep {
    bool Reopen = true;
    std::string From;
    std::string To;
};

struct TScript {
    int Task = 1;
    std::vector<TStep> Steps;
};

// Needs at least one byte, since front() on an empty view is undefined; the entry point returns
// early on empty input. The steps own copies of their texts, with the escapes already resolved.
TScript Decode(std::string_view input) {
    TScript script;
    // The cast wraps the difference into 0..255 before the remainder, so the task number always
    // lands in 1..6. '1' gives 0 and task 1, '7' gives 6 and task 1 again, and '0' gives -1,
    // wrapped to 255, whose remainder 3 makes task 4.
    const auto selector = static_cast<unsigned char>(input.front() - '1');
    script.Task = selector % TaskCount + 1;

    // Bytes between the selector and the first line break are skipped, and a backslash has no
    // effect there. With no line break at all the script has no steps, which leaves just the
    // opening of the window.
    const std::size_t headerEnd = input.find('\n');
    if (headerEnd == std::string_view::npos) {
        return script;
    }
    std::string_view body = input.substr(headerEnd + 1);
    TStep step;
    // Tells a last line that lacks its line break from a break that ends the input: "1\n1\t2" and
    // "1\n1\t2\n" both give one press. An empty line between two breaks still counts as a
    // reopening.
    bool inLine = false;
    for (std::size_t at = 0; at < body.size(); ++at) {
        const char c = body[at];
        if (c == '\n') {
            script.Steps.push_back(std::move(step));
            // A moved-from step keeps its Reopen flag and has unspecified strings, so a new one is
            // needed or the next line would start out as a press.
            step = TStep{};
            inLine = false;
            continue;
        }
        inLine = true;
        // Reopen doubles as the parser's position: true while the from-text is read, false after
        // the tab. A second tab on the same line is therefore an ordinary byte of the to-text.
        std::string& field = step.Reopen ? step.From : step.To;
        // The escaped byte is consumed here and never reaches the tests for a line break or a tab.
        // A backslash that is the very last byte has nothing to escape and is kept as itself.
        if (c == '\\' && at + 1 < body.size()) {
            field += body[++at];
        } else if (c == '\t' && step.Reopen) {
            step.Reopen = false;
        } else {
            field += c;
        }
    }
    if (inLine) {
        script.Steps.push_back(std::move(step));
    }
    return script;
}

std::string Describe(const TZadState& state) {
    return "amounts (" + std::to_string(state.Amount[0]) + ", " + std::to_string(state.Amount[1]) +
           ", " + std::to_string(state.Amount[2]) + "), FromNo " + std::to_string(state.FromNo) +
           ", ToNo " + std::to_string(state.ToNo) + ", MovesLeft " +
           std::to_string(state.MovesLeft) + ", MoveCount " + std::to_string(state.MoveCount);
}

// These texts are spelled out again rather than taken from the move rule, whose constants are
// local to its source file. Changing a message there without changing it here makes the checks
// fail.
constexpr std::string_view EnterNumbers = "Пожалуйста, введите числа";
constexpr std::string_view OnlyThree = "ИМЕЕТСЯ ТОЛЬКО ТРИ СОСУДА";
constexpr std::string_view SameVesselText = "ОШИБКА";
constexpr std::string_view NoWater = "НЕТ ВОДЫ";
constexpr std::string_view Overflow = "ПЕРЕЛИВ";

// One task window's session: every check names the task, the step and the states.
class TWindowPlay {
public:
    // Both the reference and the session's pointer refer to the caller's task, so that task must
    // outlive this object.
    explicit TWindowPlay(const TZadInfo& task) : Task(task), Session(task) {}

    // Stands for the window being opened again. It may come at any point, also after the verdict:
    // the state returns to the start, yet later presses stay refused because the verdict survives.
    void Reopen() {
        ++Step;
        Pressing = false;
        // The whole session is copied, not just its state, because the verdict and the counter
        // flag must be compared across the reset as well. Before has to be set ahead of the first
        // check, as a failure report prints it.
        const TZadSession before = Session;
        Before = before.State();
        Session.Reset();
        Check(State() == TZadState{Task.Start, 0, 0, Task.Budget, 0},
              "the reset does not put the state back to the task's start");
        Check(Session.Verdict() == before.Verdict(), "the reset changed the task's verdict");
        Check(Session.CounterGone() == before.CounterGone(),
              before.CounterGone() ? "the reset brought the moves-left counter back"
                                   : "the reset hid the moves-left counter");
        CheckState();
    }

    // The checks build on each other: the refusal after a verdict is settled first, then the
    // state's invariants, then the outcome, and last the verdict, which is judged from the state
    // after the move.
    void Press(std::string_view fromText, std::string_view toText) {
        ++Step;
        Pressing = true;
        FromText = fromText;
        ToText = toText;
        const TZadSession before = Session;
        Before = before.State();
        const TPressOutcome press = Session.Press(fromText, toText);
        if (before.Finished()) {
            // OK is disabled from the verdict on: a press changes nothing and shows nothing.
            Check(press == TPressOutcome{false, {}, {}, before.CounterGone(), true},
                  "a press was taken after the verdict");
            // Compares everything the session holds: task pointer, state, verdict and counter
            // flag. With all of it unchanged, the checks further down have nothing to add, hence
            // the return.
            Check(Session == before, "a press after the verdict changed the session");
            return;
        }
        Check(press.Taken, "a press was refused before any verdict");
        CheckState();
        CheckOutcome(press.Move);
        CheckVerdict(press);
        // The counter goes when MovesLeft first reaches 0 and stays gone for the run.
        Check(press.CounterGone == (before.CounterGone() || State().MovesLeft <= 0),
              press.CounterGone ? "the moves-left counter is gone before MovesLeft reached 0"
                                : "the moves-left counter shows after MovesLeft reached 0");
        Check(press.CounterGone == Session.CounterGone() && press.Finished == Session.Finished(),
              "the press reports other facts than the session keeps");
    }

private:
    // `broken` is a text, or a function that makes one: called only on a failure, so that the
    // millions of passing checks build no strings.
    template <typename TBroken> void Check(bool holds, const TBroken& broken) const {
        if (holds) {
            return;
        }
        std::string what;
        // The choice must be made at compile time: a string literal cannot be called and a lambda
        // cannot be assigned to a string, so each instantiation may contain just the branch that
        // fits.
        if constexpr (std::is_invocable_v<TBroken>) {
            what = broken();
        } else {
            what = broken;
        }
        const std::string where =
            Pressing ? "pressing OK with from " + Quoted(FromText) + " and to " + Quoted(ToText)
                     : std::string("reopening the window");
        pluhar_fuzz::Fail("task " + std::to_string(Task.Number) + ", step " + std::to_string(Step) +
                          ", " + where + ": " + what + "\n    before: " + Describe(Before) +
                          "\n    after:  " + Describe(State()));
    }

    // Invariants that hold after a reset as well as after a press that was taken, whatever its
    // outcome. They need no knowledge of what was typed.
    void CheckState() const {
        std::int64_t total = 0;
        std::int64_t startTotal = 0;
        for (std::size_t vessel = 0; vessel < Task.Capacity.size(); ++vessel) {
            const std::int32_t amount = State().Amount[vessel];
            const std::int32_t capacity = Task.Capacity[vessel];
            Check(amount >= 0 && amount <= capacity, [&] {
                return "vessel " + std::to_string(vessel + 1) + " holds " + std::to_string(amount) +
                       " litres, outside 0.." + std::to_string(capacity);
            });
            total += amount;
            startTotal += Task.Start[vessel];
        }
        Check(total == startTotal, [&] {
            return "the total liquid changed from " + std::to_string(startTotal) + " to " +
                   std::to_string(total);
        });
        // Grades reach up to 8 moves past the budget, so move Budget+9 always brings a verdict and
        // is the last that can count. With a budget of 7, for instance, MoveCount could not pass
        // 16.
        Check(State().MoveCount >= 0 && State().MoveCount <= Task.Budget + 9,
              "MoveCount left 0..Budget+9, where the failure verdict must have stopped the task");
        // MovesLeft is not held at 0: play goes on past the budget, and the value may fall to -9.
        Check(static_cast<std::int64_t>(State().MovesLeft) ==
                  static_cast<std::int64_t>(Task.Budget) - State().MoveCount,
              "MovesLeft is not Budget - MoveCount");
    }

    // Follows the order in which MakeMove decides: empty text, conversion, range, same vessel,
    // empty source, full target, pour. The order matters where several cases apply at once, and a
    // change there needs the same change here.
    void CheckOutcome(const TMoveOutcome& outcome) const {
        Check(outcome.Kind == TMoveKind::Poured || State().Amount == Before.Amount,
              "liquid moved on an outcome other than Poured");

        // Empty means no bytes at all. A text of blanks passes this test and is expected to fail
        // later, as no number.
        if (FromText.empty() || ToText.empty()) {
            Check(outcome.Kind == TMoveKind::EmptyInput, "an empty text is not EmptyInput");
            Check(outcome.BoxText == EnterNumbers, "EmptyInput without its message box text");
            Check(State() == Before, "EmptyInput changed the state");
            ExpectUncountedLineKept(outcome);
            Check(outcome.BadText.empty(), "EmptyInput carries a BadText");
            return;
        }
        Check(outcome.Kind != TMoveKind::EmptyInput, "EmptyInput although both texts have bytes");

        // MakeMove converts with ParseInteger, while the expectation comes from ReferenceInteger.
        // Any text on which the two disagree, in value or in whether it is a number, fails one of
        // the checks below.
        const std::optional<std::int32_t> from = pluhar_fuzz::ReferenceInteger(FromText);
        const std::optional<std::int32_t> to = pluhar_fuzz::ReferenceInteger(ToText);
        if (!from || !to) {
            // Both bad: the from-text is the one reported.
            const std::string_view bad = from ? ToText : FromText;
            Check(outcome.Kind == TMoveKind::NotANumber, "a text that is no number was accepted");
            Check(outcome.BadText == bad, [&] {
                return "NotANumber names " + Quoted(outcome.BadText) + " instead of " + Quoted(bad);
            });
            Check(outcome.BoxText == "'" + std::string(bad) + "' is not a valid integer value.",
                  [&] { return "NotANumber with the box text " + Quoted(outcome.BoxText); });
            // From "2" with to "abc" must leave FromNo at 2 and all else as it was; a bad
            // from-text must leave even FromNo alone, although the to-text may be a number.
            TZadState expected = Before;
            if (from) {
                expected.FromNo = *from;
            }
            Check(State() == expected,
                  "NotANumber changed more than the from-number converted before the failure");
            ExpectUncountedLineKept(outcome);
            return;
        }
        Check(outcome.Kind != TMoveKind::NotANumber, [&] {
            return "NotANumber although both texts are numbers (" + std::to_string(*from) + ", " +
                   std::to_string(*to) + ")";
        });
        Check(outcome.BoxText.empty() && outcome.BadText.empty(),
              "a converted move carries a box text or a BadText");
        // Holds for numbers outside 1..3 too: "7" and "1" leave FromNo at 7 although the move is
        // then rejected.
        Check(State().FromNo == *from && State().ToNo == *to, [&] {
            return "FromNo and ToNo are not the converted numbers " + std::to_string(*from) + ", " +
                   std::to_string(*to);
        });

        const auto inRange = [](std::int32_t n) { return n >= 1 && n <= VesselCount; };
        if (!inRange(*from) || !inRange(*to)) {
            Check(outcome.Kind == TMoveKind::OutOfRange, "a number outside 1..3 is not OutOfRange");
            ExpectLineSet(outcome, OnlyThree);
            Check(!outcome.Counted && outcome.LogLine.empty(), "OutOfRange was counted");
            Check(State().MoveCount == Before.MoveCount, "OutOfRange changed MoveCount");
            return;
        }
        Check(outcome.Kind != TMoveKind::OutOfRange, "OutOfRange for vessel numbers in 1..3");

        const auto i = static_cast<std::size_t>(*from - 1);
        const auto j = static_cast<std::size_t>(*to - 1);
        // Comes before the look at the amounts, so naming an empty vessel twice is SameVessel, not
        // SourceEmpty.
        if (i == j) {
            Check(outcome.Kind == TMoveKind::SameVessel, "from = to is not SameVessel");
            ExpectLineSet(outcome, SameVesselText);
        } else if (Before.Amount[i] == 0) {
            Check(outcome.Kind == TMoveKind::SourceEmpty, "an empty source is not SourceEmpty");
            ExpectLineSet(outcome, NoWater);
        } else if (Before.Amount[j] == Task.Capacity[j]) {
            Check(outcome.Kind == TMoveKind::TargetFull, "a full target is not TargetFull");
            ExpectLineSet(outcome, Overflow);
        } else {
            Check(outcome.Kind == TMoveKind::Poured, "a possible pour is not Poured");
            // Worked out from the amounts before the press, since the state has already changed. A
            // source of 5 and a target holding 6 of 8 give min(5, 2) = 2, leaving 3 in the source.
            const std::int32_t moved =
                std::min(Before.Amount[i], Task.Capacity[j] - Before.Amount[j]);
            // The indices 0, 1 and 2 add up to 3, so taking away two different ones leaves the
            // third: from 0 and to 2 give 1. This works for exactly three vessels.
            const std::size_t untouched = 3 - i - j;
            Check(State().Amount[i] == Before.Amount[i] - moved &&
                      State().Amount[j] == Before.Amount[j] + moved &&
                      State().Amount[untouched] == Before.Amount[untouched],
                  [&] {
                      return "the pour did not move min(source, room in target) = " +
                             std::to_string(moved) + " litres from vessel " +
                             std::to_string(*from) + " to vessel " + std::to_string(*to) + " alone";
                  });
            // Every pour clears the line, whatever the direction, so no stale error stays
            // under a move that worked.
            Check(outcome.LineAction == TLineAction::LineClear, "the pour does not clear the line");
            Check(outcome.LineText.empty(), "a pour carries a line text");
        }

        // Reached by SameVessel, SourceEmpty, TargetFull and Poured alike: a move that shifts no
        // liquid still costs one.
        Check(outcome.Counted, "a move between vessels 1..3 was not counted");
        Check(State().MoveCount == Before.MoveCount + 1,
              "a counted move did not raise MoveCount by 1");
        // Uses the count after the move and the converted numbers, not the typed texts: a first
        // move typed as "$1" and "2" is logged as "1).   1 - 2".
        const std::string logLine = std::to_string(State().MoveCount) + ").   " +
                                    std::to_string(*from) + " - " + std::to_string(*to);
        Check(outcome.LogLine == logLine, [&] {
            return "the log line is " + Quoted(outcome.LogLine) + ", not " + Quoted(logLine);
        });
    }

    void ExpectUncountedLineKept(const TMoveOutcome& outcome) const {
        Check(!outcome.Counted && outcome.LogLine.empty(), "a refused input was counted");
        Check(outcome.LineAction == TLineAction::LineKeep && outcome.LineText.empty(),
              "a refused input touched the message line");
    }

    void ExpectLineSet(const TMoveOutcome& outcome, std::string_view text) const {
        Check(outcome.LineAction == TLineAction::LineSet && outcome.LineText == text,
              [&] { return "the message line is not set to " + Quoted(text); });
    }

    void CheckVerdict(const TPressOutcome& press) const {
        const TZadVerdict& verdict = press.Verdict;
        // Comparing with this press's own verdict is enough, because a session that was finished
        // beforehand never gets this far.
        Check(press.Finished == (verdict.Kind != TVerdictKind::NoVerdict),
              "the task is finished without a verdict, or goes on after one");
        if (!press.Move.Counted) {
            Check(verdict == TZadVerdict{}, "a press that was not counted was graded");
            return;
        }
        // This shows that the session graded the state after the move. It cannot reveal a mistake
        // inside GradeMove, which is why the expected verdict is derived separately below.
        Check(verdict == GradeMove(Task, State()),
              "the verdict is not what GradeMove gives for the state after the move");
        if (press.Finished) {
            Check(Session.Verdict() == verdict, "the session does not keep the verdict it gave");
        }

        const bool goal = State().Amount == Task.Goal;
        const std::int32_t over = State().MoveCount - Task.Budget;
        // The budget is the least number of pours that reaches the goal.
        Check(!goal || over >= 0, "the goal was reached in fewer counted moves than the budget");

        // Ordered from grade 1 to grade 5, so that grade - 1 is the index.
        constexpr std::array<std::string_view, 5> Praise{
            "Очень плохо!", "Неудовлетворительно!", "Удовлетворительно!", "Хорошо!", "Отлично!"};
        // Tested before the goal: reaching it on move Budget+9 or later is still a failure.
        if (over > 8) {
            Check(verdict == TZadVerdict{TVerdictKind::Failed, 0, "Задача не решена",
                                         "Задача не решена!", "-"},
                  "no failure verdict, or the wrong texts, past Budget+8 counted moves");
        } else if (goal) {
            // Integer division puts two extra moves in each grade below 5: over 0 gives 5, 1 and 2
            // give 4, 3 and 4 give 3, 5 and 6 give 2, 7 and 8 give 1. The earlier checks confine
            // over to 0..8, which keeps the index into Praise valid.
            const std::int32_t grade = 5 - (over + 1) / 2;
            const std::string praise(Praise[static_cast<std::size_t>(grade - 1)]);
            Check(verdict == TZadVerdict{TVerdictKind::Graded, grade, praise, praise,
                                         std::to_string(grade)},
                  [&] {
                      return "the goal on counted move Budget+" + std::to_string(over) +
                             " is not grade " + std::to_string(grade) + " with its texts";
                  });
        } else {
            Check(verdict == TZadVerdict{},
                  "a verdict although the goal is not reached and moves remain");
        }
    }

    // Refers to the live state, which the next reset or press alters; Before is a copy for that
    // reason.
    const TZadState& State() const { return Session.State(); }

    const TZadInfo& Task;
    TZadSession Session;
    TZadState Before;
    // The opening of the window is step 1, so the first line after the header is reported as step
    // 2.
    int Step = 0;
    bool Pressing = false;
    // Views of the last press's texts, not copies. The strings passed to Press must stay alive
    // while its checks run; here they belong to the script.
    std::string_view FromText;
    std::string_view ToText;
};

} // namespace

// Called by libFuzzer once per input. Script and window are local, so no input affects the next,
// and a failed check aborts instead of returning.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const TScript script = Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    TWindowPlay window(ZadInfo(script.Task));
    // A window is always opened before OK can be pressed, so this reset runs even for a script
    // without steps.
    window.Reopen();
    for (const TStep& step : script.Steps) {
        if (step.Reopen) {
            window.Reopen();
        } else {
            window.Press(step.From, step.To);
        }
    }
    return 0;
}
