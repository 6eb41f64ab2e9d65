// SPDX-License-Identifier: MIT
// The form layer's decisions without windows: where a window goes, and the traffic state that
// says which form is in front, which one the keyboard last entered and what a report means.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <chrono>
#include <optional>
#include <vector>

namespace pluhar {

// Where a window's frame goes the first time it is shown: centred on the desktop by integer
// halving, never left of or above the desktop's origin.
QPoint CentredPosition(QSize outer, const QRect& desktop);

// Where a window stands and how large its client area is.
struct Placement {
    QPoint FrameTopLeft;
    QSize Client;
    bool operator==(const Placement&) const = default;
};

// A window of `client` size inside `frame`, wanted with its frame at `wanted` (the centred
// place at its first showing, where it was last at a later one), kept within the `available`
// area: a frame that fits is moved in no further than it must be, one that does not fit is
// made as large as the area and its client area shrinks (it then scrolls).
Placement PlaceWithin(QSize client, QMargins frame, QPoint wanted, const QRect& available);

// The same at a window's first showing: centred on the `desktop`. A client area that scrolls
// one way only has its scroll bar beside it: where the area has room for the bar (`scrollBars`:
// the vertical one's width, the horizontal one's height), the window is made larger by it, so
// that the bar covers nothing and the other way needs no bar of its own. Later showings keep
// the size the window had.
Placement FirstPlacement(QSize client, QMargins frame, const QRect& available, const QRect& desktop,
                         QSize scrollBars);

// The client area of `client` size whose centre is the centre of `frame`, a frame's place (by
// integer halving): a window manager that keeps the client area's centre for its frame's (ICCCM
// centre gravity) centres a frame of any size where `frame` stands centred.
QRect ClientCentredIn(const QRect& frame, QSize client);

namespace traffic {

// A form, as the traffic state knows it: by identity only.
using FormId = const void*;
using Clock = std::chrono::steady_clock;

// How the window manager brings a mapped window to the front, chosen once for the run.
enum class RaisePolicy {
    OnRequest,     // it raises and activates a mapped window the program asks it to
    OnlyByMapping, // it stacks and activates a window only when it maps it
};

// One thing the platform is asked to do, or one handler to run, in the order given.
enum class Act {
    Map,          // show the hidden form at its place
    MapAnew,      // unmap and map the visible form where it stands
    RequestFront, // ask the window manager to raise and activate the form
    Unmap,        // hide the form
    RunActivate,  // run the form's FormActivate
    EndLoop,      // stop the event loop
};
struct Step {
    Act What;
    FormId Form;
    bool operator==(const Step&) const = default;
};
using Steps = std::vector<Step>;

// What a settled report of the platform's active window means.
enum class Verdict {
    Ignore,     // no form of the program, or the program has ended
    StaleGrant, // a hidden form: a request granted after the form was hidden
    Granted,    // the form the layer asked for last: its own request, answered
    Echo,       // a form asked for before another that is not answered yet
    PupilMove,  // a form the layer did not ask for: the pupil moved the focus
};

// The whole traffic state of the forms and its transitions (the table is in form.h).
class Traffic {
public:
    // How long a request waits for its answer before it is taken as refused.
    static constexpr auto RequestBound = std::chrono::milliseconds(1000);

    explicit Traffic(RaisePolicy policy = RaisePolicy::OnRequest) : Policy(policy) {}

    void SetPolicy(RaisePolicy policy) { Policy = policy; }
    // The first form registered is the main form.
    void Register(FormId form);
    void Forget(FormId form);

    // The layer's own operations.
    Steps Show(FormId form, Clock::time_point now);
    Steps Hide(FormId form, Clock::time_point now);
    // After the form's close handler: the main form ends the program, any other is hidden.
    Steps Close(FormId form, Clock::time_point now);
    // A message box of `owner` has closed: the keyboard goes back to it.
    Steps BoxClosed(FormId owner, Clock::time_point now);

    // The pupil pressed a mouse button on (or touched) `form` while another window was active:
    // the platform's next report of `form` as the active window is the pupil's doing, whatever
    // the layer asked for before.
    void Pressed(FormId form);
    FormId PressedForm() const { return PupilPressed; }

    // The platform's active window once its reports have settled; nullopt for none of the
    // program's forms.
    Verdict Judge(std::optional<FormId> active) const;
    Steps Report(std::optional<FormId> active, Clock::time_point now);
    // The requests whose bound has passed are forgotten; an echo held meanwhile is judged anew
    // against the window that is active now.
    Steps Expire(std::optional<FormId> active, Clock::time_point now);
    // When the oldest pending request expires, if any does.
    std::optional<Clock::time_point> NextExpiry() const;

    FormId Main() const { return MainForm; }
    FormId LastFocused() const { return LastFocusedForm; }
    bool Ended() const { return HasEnded; }
    bool Visible(FormId form) const;
    const std::vector<FormId>& ZOrder() const { return Front; }

private:
    struct Request {
        FormId Form;
        Clock::time_point Expiry;
    };
    void Ask(FormId form, Clock::time_point now);
    void ToFront(FormId form);
    // Brings the visible `form` to the front as the policy says, and enters it.
    void BringForward(FormId form, Clock::time_point now, Steps& steps);
    void Enter(FormId form, Steps& steps);

    RaisePolicy Policy;
    std::vector<FormId> Front; // the visible forms, front first
    FormId MainForm = nullptr;
    FormId LastFocusedForm = nullptr;
    bool HasEnded = false;
    std::vector<Request> Pending;  // oldest first
    bool Held = false;             // an echo was held since the last judgement
    FormId PupilPressed = nullptr; // pressed by the pupil, its activation not judged yet
};

} // namespace traffic

} // namespace pluhar
