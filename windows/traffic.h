// SPDX-License-Identifier: MIT
// The form layer's decisions without windows: where a window goes, and the traffic state that
// says which form is in front, which one the keyboard last entered and what a report means.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace pluhar {

// The layer's time bounds, in one place.
// How long the platform's reports of activation must be quiet before they count as settled.
// A window manager's late grant of an older request of the layer's and the pupil's own
// activation of that form reach the program as the same reports; only whether the grant of the
// later request follows tells them apart, unless the pupil's press came with it.
constexpr std::chrono::milliseconds SettleBound{150};
// How long a request waits for its answer before it is taken as refused.
constexpr std::chrono::milliseconds RequestBound{1000};
// How long the window system's reports of a window's place may answer places asked earlier.
constexpr std::chrono::milliseconds PlaceAnswerBound{2000};
// How long a window manager that says it answers the question of a frame may take to answer.
constexpr std::chrono::milliseconds FrameAnswerBound{100};

// The frame that a window system draws around a client area, assumed where the real frame is
// not known before the window is mapped. Outer sizes are given frame included.
struct FrameAllowance {
    static constexpr int Left = 8;
    static constexpr int Right = 8;
    static constexpr int Top = 31;
    static constexpr int Bottom = 8;
    static constexpr QMargins Margins() { return {Left, Top, Right, Bottom}; }
    static constexpr QSize clientFor(QSize outer) {
        return {outer.width() - Left - Right, outer.height() - Top - Bottom};
    }
    // Room for `frame` and for the frame assumed, whichever is larger on each side.
    static constexpr QMargins Covering(QMargins frame) {
        return {std::max(frame.left(), Left), std::max(frame.top(), Top),
                std::max(frame.right(), Right), std::max(frame.bottom(), Bottom)};
    }
};

// Where a frame of `outer` size goes centred on `area`, by integer halving.
QPoint CentredIn(QSize outer, const QRect& area);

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

// The same at a window's first showing: centred on the `desktop`.
Placement FirstPlacement(QSize client, QMargins frame, const QRect& available,
                         const QRect& desktop);

// A place as it is given to the window system: by the client area inside a frame it has told,
// or by the frame's corner where the frame is assumed (the window manager puts its frame there,
// whatever it is).
struct Given {
    Placement Place;
    QMargins Frame;
    bool ByFrameCorner = false;
    QRect Client() const {
        return {Place.FrameTopLeft + QPoint(Frame.left(), Frame.top()), Place.Client};
    }
    bool operator==(const Given&) const = default;
};

// Where a window stands: its frame's top-left corner and its client size, and its frame.
struct Standing {
    QRect Place;
    QMargins Frame;
    bool operator==(const Standing&) const = default;
};

// How the window system holds a window.
enum class Held { Hidden, Minimised, Maximised /* or full screen */, Normal };

// The placement state of one window, a form's or a message box's, and its transitions (the
// table is in form.h).
class Placing {
public:
    using Clock = std::chrono::steady_clock;
    // `told`: the frame the window system is expected to draw; nothing where it is assumed.
    explicit Placing(std::optional<QMargins> told = std::nullopt);

    // The frame the window was placed by last.
    QMargins Frame() const { return Framed; }

    // A form is mapped: `told` asks the window manager for the frame it will draw, where needed.
    Given Map(QSize client, const std::function<std::optional<QMargins>()>& told,
              const QRect& available, const QRect& desktop, Clock::time_point now);
    // The `shown` form was moved or resized to `client`: by the program itself (`reported`
    // false) or as the window system reports. Whether to look at the form again once the
    // events that came with the report are through.
    bool Placed(bool shown, bool reported, const Standing& now, const QRect& client,
                Clock::time_point at);
    void Looked(const Standing& now, Held held);
    void Unmapped(const Standing& now, Held held);

    // A box is told its frame before its window is mapped.
    void Told(QMargins frame);
    // A box's place, centred on its `screen` by the frame it has.
    Given Centred(QSize client, const QRect& screen) const;
    // A shown box that stands at `client` where the window system has `drawn` its frame: its
    // client area's place centred anew, nothing where it stands there.
    std::optional<QRect> Recentred(const QRect& client, QMargins drawn, const QRect& screen);
    // Whether the window system has drawn a frame other than the one the box was centred by.
    bool Redrawn(QMargins drawn) const { return !drawn.isNull() && drawn != Framed; }

private:
    QMargins Framed;
    bool Assumed;
    std::optional<Standing> Last;   // where it stood when it was last hidden
    std::optional<Standing> Normal; // where it stood last neither maximised nor full screen
    // The client area's place the program asked for last, until the window system reports the
    // window there or the bound passes: the reports before that answer places asked earlier.
    struct Request {
        QRect Client;
        Clock::time_point Until;
    };
    std::optional<Request> Asked;
};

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
    // once the form's FormActivate has run: the state's Entered says whether to ask for it
    FrontOnceEntered,
    Unmap,       // hide the form
    RunActivate, // run the form's FormActivate
    EndLoop,     // stop the event loop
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
    // The form's FormActivate, run in the step before, is over: it is asked for where it is
    // still in front (its handler may have put another form there).
    Steps Entered(FormId form) const;

    // The platform reports `active` (nullopt: none of the program's forms) as its active
    // window: its reports are settling, to be judged after this time unless another comes.
    using SettleIn = std::optional<std::chrono::milliseconds>;
    SettleIn Activated(std::optional<FormId> active);
    // The pupil pressed a mouse button on (or touched) `form` while `active` was the active
    // window: where that is another window, or its activation is still settling, the platform's
    // next report of `form` as the active window is the pupil's doing, whatever the layer asked
    // for before; a press on the form whose reports settle settles them at once.
    SettleIn Pressed(FormId form, std::optional<FormId> active);
    FormId PressedForm() const { return PupilPressed; }
    bool Settling() const { return IsSettling; }

    // The platform's active window once its reports have settled; nullopt for none of the
    // program's forms.
    Verdict Judge(std::optional<FormId> active) const;
    Steps Report(std::optional<FormId> active, Clock::time_point now);
    // The settling time has passed: the report of `active` is judged.
    Steps Settled(std::optional<FormId> active, Clock::time_point now);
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
    void BringForward(FormId form, Clock::time_point now, bool enter, Steps& steps);
    // Asks for `form` in front, once its FormActivate has run where it is entered now.
    void AskFront(FormId form, bool enter, Steps& steps);
    // Whether the form's FormActivate runs.
    bool Enter(FormId form, Steps& steps);

    RaisePolicy Policy;
    std::vector<FormId> Front; // the visible forms, front first
    FormId MainForm = nullptr;
    FormId LastFocusedForm = nullptr;
    bool HasEnded = false;
    std::vector<Request> Pending;  // oldest first
    bool Held = false;             // an echo was held since the last judgement
    FormId PupilPressed = nullptr; // pressed by the pupil, its activation not judged yet
    bool IsSettling = false;       // a report waits for the platform to be quiet
};

} // namespace traffic

} // namespace pluhar
