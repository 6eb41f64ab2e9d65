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

using Clock = std::chrono::steady_clock;

// The layer's time bounds, in one place.
// How long the platform's reports of activation must be quiet before they count as settled: a
// window manager's late grant of an older request and the pupil's own activation of that form
// reach the program as the same reports; only whether the grant of the later request follows
// tells them apart, unless the pupil's press came with it.
constexpr std::chrono::milliseconds SettleBound{150};
// How long a request waits for its answer before it is taken as refused.
constexpr std::chrono::milliseconds RequestBound{1000};
// How long the window system's reports of a window's place may answer places asked earlier.
constexpr std::chrono::milliseconds PlaceAnswerBound{2000};
// How long a window manager that answers the question of a frame may take to answer.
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
// The same on the desktop, never left of or above the desktop's origin.
QPoint CentredPosition(QSize outer, const QRect& desktop);

// Where a window's frame stands and how large its client area is.
struct Placement {
    QPoint FrameTopLeft;
    QSize Client;
    bool operator==(const Placement&) const = default;
};

// A window of `client` size inside `frame`, wanted with its frame at `wanted`, kept within the
// `available` area: a frame that fits is moved in no further than it must be, one that does not
// fit is made as large as the area and its client area shrinks (it then scrolls).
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

// How a window's place is given to the window system, by what it tells of the frame before the
// window is mapped (which window system centres how: CentringFor in window_manager.h):
enum class FrameCentring {
    ByToldFrame,     // the client area, inside the frame told
    ByWindowManager, // the client area centred where the assumed frame is, with centre gravity
    ByAssumedFrame,  // the assumed frame's corner: the window system puts its frame there
};

// What the window system tells of a window's frame before it is mapped.
struct FrameTold {
    std::optional<QMargins> Frame;
    FrameCentring Centring = FrameCentring::ByAssumedFrame;
};

// Where a window stands, or is to stand, inside its frame, and how that place is given.
struct Standing {
    Placement Place;
    QMargins Frame;
    FrameCentring By = FrameCentring::ByToldFrame;
    QRect Client() const {
        if (By == FrameCentring::ByWindowManager) {
            return ClientCentredIn(QRect(Place.FrameTopLeft, Place.Client.grownBy(Frame)),
                                   Place.Client);
        }
        return {Place.FrameTopLeft + QPoint(Frame.left(), Frame.top()), Place.Client};
    }
    bool operator==(const Standing&) const = default;
};

// How the window system holds a window.
enum class Held { Hidden, Minimised, Maximised /* or full screen */, Normal };

// The placement state of one window, a form's or a message box's (the table is in form.h).
class Placing {
public:
    // `told`: the frame the window system is expected to draw; nothing where it is assumed.
    explicit Placing(std::optional<QMargins> told = std::nullopt);
    QMargins Frame() const { return Framed; }
    FrameCentring Centring() const { return By; }

    // A form's inputs; `ask` asks the window system for the frame, where the answer decides;
    // `scrollBars` as FirstPlacement has them.
    Standing Map(QSize client, QSize scrollBars, const std::function<FrameTold()>& ask,
                 const QRect& available, const QRect& desktop, Clock::time_point now);
    // Where the form stands now, asked of the window system only where the answer decides.
    using StandingNow = std::function<Standing()>;
    // Whether to look at the form again once the events that came with the report are through.
    bool Placed(bool shown, bool reported, const StandingNow& now, const QRect& client,
                Clock::time_point at);
    void Looked(const StandingNow& now, Held held);
    void Unmapped(const StandingNow& now, Held held);

    // A box's inputs.
    void Told(const FrameTold& told);
    Standing Centred(QSize client, const QRect& screen) const;
    // Nothing where the box stands centred already.
    std::optional<QRect> Recentred(const QRect& client, QMargins drawn, const QRect& screen);
    bool Redrawn(QMargins drawn) const { return !drawn.isNull() && drawn != Framed; }

private:
    QMargins Framed;
    FrameCentring By;
    std::optional<Standing> Last;   // where it stood when it was last hidden
    std::optional<Standing> Normal; // where it stood last neither maximised nor full screen
    // The client area's place the program asked for last, until the window system reports the
    // window there or the bound passes.
    std::optional<std::pair<QRect, Clock::time_point>> Asked;
};

namespace traffic {

// A form, as the traffic state knows it: by identity only.
using FormId = const void*;
using pluhar::Clock;

// How the window manager brings a mapped window to the front, chosen once for the run.
enum class RaisePolicy {
    OnRequest,     // it raises and activates a mapped window the program asks it to
    OnlyByMapping, // it stacks and activates a window only when it maps it
};

// One thing the platform is asked to do, or one handler to run, in the order given.
enum class Act {
    Map,              // show the hidden form at its place
    MapAnew,          // unmap and map the visible form where it stands
    RequestFront,     // ask the window manager to raise and activate the form
    FrontOnceEntered, // after RunActivate: the steps of Entered
    Restack,          // in the next turn: the steps of Restack
    Unmap,            // hide the form
    RunActivate,      // run the form's FormActivate
    EndLoop,          // stop the event loop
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

// The whole traffic state of the forms and its transitions (the table is in form.h). The
// active window is given as nullopt where it is none of the program's forms.
class Traffic {
public:
    explicit Traffic(RaisePolicy policy = RaisePolicy::OnRequest) : Policy(policy) {}

    void SetPolicy(RaisePolicy policy) { Policy = policy; }
    // The first form registered is the main form.
    void Register(FormId form);
    void Forget(FormId form);

    Steps Show(FormId form, Clock::time_point now);
    Steps Hide(FormId form, Clock::time_point now);
    // After the form's close handler.
    Steps Close(FormId form, Clock::time_point now);
    Steps BoxClosed(FormId owner, Clock::time_point now);
    Steps Entered(FormId form) const;
    // The window manager has given `form` the keyboard (not one that follows the pointer).
    Steps Focused(FormId form, Clock::time_point now);
    Steps Restack(FormId form, Clock::time_point now);

    // When the settling report is to be judged, where that changes.
    using SettleIn = std::optional<std::chrono::milliseconds>;
    SettleIn Activated(std::optional<FormId> active);
    SettleIn Pressed(FormId form, std::optional<FormId> active);
    FormId PressedForm() const { return PupilPressed; }
    bool Settling() const { return IsSettling; }

    Verdict Judge(std::optional<FormId> active) const;
    Steps Report(std::optional<FormId> active, Clock::time_point now);
    Steps Settled(std::optional<FormId> active, Clock::time_point now);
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
    // Brings the visible `form` to the front as the policy says, and enters it if `enter`.
    void BringForward(FormId form, Clock::time_point now, bool enter, Steps& steps);
    // Asks for `form` in front, once its FormActivate has run where it is entered now.
    void AskFront(FormId form, bool enter, Steps& steps);
    // Whether the form's FormActivate runs.
    bool Enter(FormId form, Steps& steps);
    void Mapped(FormId form, Clock::time_point now);
    void Unmapped(FormId form);

    RaisePolicy Policy;
    std::vector<FormId> Front; // the visible forms, front first
    FormId MainForm = nullptr;
    FormId LastFocusedForm = nullptr;
    bool HasEnded = false;
    std::vector<Request> Pending;  // oldest first
    bool Held = false;             // an echo was held since the last judgement
    FormId PupilPressed = nullptr; // pressed by the pupil, its activation not judged yet
    bool IsSettling = false;       // a report waits for the platform to be quiet
    // Where the window manager stacks only by mapping: the form mapped last, whether it has had
    // the keyboard since, and the forms mapped before it that have not had it yet, until the
    // bound passes.
    FormId MappedLast = nullptr;
    bool MappedLastFocused = false;
    std::vector<FormId> MappedBefore;
    Clock::time_point MappedAt;
};

} // namespace traffic

} // namespace pluhar
