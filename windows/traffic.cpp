// SPDX-License-Identifier: MIT
// The form layer's decisions without windows: placement and the traffic state.
#include "traffic.h"

#include <algorithm>

namespace pluhar {

QPoint CentredIn(QSize outer, const QRect& area) {
    return area.topLeft() +
           QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
}

QPoint CentredPosition(QSize outer, const QRect& desktop) {
    const QPoint centred = CentredIn(outer.boundedTo(desktop.size()), desktop);
    return {std::max(0, centred.x()), std::max(0, centred.y())};
}

namespace {

// One axis of a placement: the frame's start and the client's length.
struct Span {
    int Start;
    int Client;
};

Span spanWithin(int client, int frameBefore, int frameAfter, int wanted, int areaStart,
                int areaLength) {
    const int frame = frameBefore + frameAfter;
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs its bounds in order. A
    // client of 700 with 4 + 4 of frame in an area of 600 becomes 592.
    const int fitted = std::clamp(client, 1, std::max(1, areaLength - frame));
    // The furthest start at which the whole frame still fits. A client of 300 with 8 of frame in
    // an area of 600 from 0 may start at 292 at most, so a wanted 500 becomes 292.
    const int lastStart = areaStart + std::max(0, areaLength - fitted - frame);
    return {std::clamp(wanted, areaStart, lastStart), fitted};
}

// The client area with room for the one scroll bar it needs, where the area has that room.
QSize withScrollBar(QSize client, QMargins frame, const QRect& available, QSize scrollBars) {
    const QSize room = available.size().shrunkBy(frame);
    QSize shown = client;
    if (client.height() > room.height() && client.width() + scrollBars.width() <= room.width()) {
        shown.rwidth() += scrollBars.width();
    }
    if (client.width() > room.width() && client.height() + scrollBars.height() <= room.height()) {
        shown.rheight() += scrollBars.height();
    }
    return shown;
}

} // namespace

Placement PlaceWithin(QSize client, QMargins frame, QPoint wanted, const QRect& available) {
    const Span across = spanWithin(client.width(), frame.left(), frame.right(), wanted.x(),
                                   available.left(), available.width());
    const Span down = spanWithin(client.height(), frame.top(), frame.bottom(), wanted.y(),
                                 available.top(), available.height());
    return {{across.Start, down.Start}, {across.Client, down.Client}};
}

Placement FirstPlacement(QSize client, QMargins frame, const QRect& available, const QRect& desktop,
                         QSize scrollBars) {
    const QSize shown = withScrollBar(client, frame, available, scrollBars);
    return PlaceWithin(shown, frame, CentredPosition(shown.grownBy(frame), desktop), available);
}

QRect ClientCentredIn(const QRect& frame, QSize client) {
    return {frame.left() + (frame.width() - client.width()) / 2,
            frame.top() + (frame.height() - client.height()) / 2, client.width(), client.height()};
}

Placing::Placing(std::optional<QMargins> told)
    : Framed(told.value_or(FrameAllowance::Margins())),
      By(told ? FrameCentring::ByToldFrame : FrameCentring::ByAssumedFrame) {}

Standing Placing::Map(QSize client, QSize scrollBars, const std::function<FrameTold()>& ask,
                      const QRect& available, const QRect& desktop, Clock::time_point now) {
    Standing given;
    if (Last) {
        // The frame goes back where it was, by the client area's own place: the toolkit may
        // still count with the frame a maximised window had.
        given = {PlaceWithin(Last->Place.Client, Last->Frame, Last->Place.FrameTopLeft, available),
                 Last->Frame};
    } else {
        // By the client area's own place where the frame is told: the toolkit may not have
        // heard of the frame yet.
        const FrameTold told = ask();
        const QMargins frame = told.Frame.value_or(FrameAllowance::Margins());
        given = {FirstPlacement(client, frame, available, desktop, scrollBars), frame,
                 told.Centring};
    }
    Framed = given.Frame;
    if (given.By != FrameCentring::ByAssumedFrame) {
        Normal = Standing{given.Place, Framed};
    }
    if (given.By == FrameCentring::ByToldFrame) {
        Asked = {{given.Client(), now + PlaceAnswerBound}};
    }
    return given;
}

bool Placing::Placed(bool shown, bool reported, const StandingNow& now, const QRect& client,
                     Clock::time_point at) {
    if (!shown) {
        return false;
    }
    if (!reported) {
        // The program itself moves the window: where it asks is a normal place.
        Normal = now();
        Asked = {{client, at + PlaceAnswerBound}};
        return false;
    }
    if (Asked) {
        // A window manager that puts the window elsewhere has its way once the bound has passed.
        if (client != Asked->first && at < Asked->second) {
            return false;
        }
        Asked.reset();
    }
    // A window manager that maximises a window may move it before the toolkit hears of the
    // state: the place counts as normal where the window is held normal once the events that
    // came with it are through.
    return true;
}

void Placing::Looked(const StandingNow& now, Held held) {
    if (held == Held::Normal) {
        Normal = now();
    }
}

void Placing::Unmapped(const StandingNow& now, Held held) {
    // A form hidden maximised comes back at its normal place, whether the toolkit has heard of
    // its state yet or not.
    Last = held != Held::Maximised || !Normal ? now() : *Normal;
    Asked.reset();
}

void Placing::Told(const FrameTold& told) {
    if (told.Frame) {
        Framed = *told.Frame;
        By = FrameCentring::ByToldFrame;
    } else if (told.Centring == FrameCentring::ByWindowManager) {
        By = told.Centring;
    }
}

Standing Placing::Centred(QSize client, const QRect& screen) const {
    return {{CentredIn(client.grownBy(Framed), screen), client}, Framed, By};
}

std::optional<QRect> Placing::Recentred(const QRect& client, QMargins drawn, const QRect& screen) {
    if (!drawn.isNull()) {
        Framed = drawn;
    }
    // The frame the window system has drawn is its own, however the box was given its place.
    const QRect wanted =
        Standing{{CentredIn(client.size().grownBy(Framed), screen), client.size()}, Framed}
            .Client();
    return wanted == client ? std::nullopt : std::optional(wanted);
}

namespace traffic {

void Traffic::Register(FormId form) {
    if (!MainForm) {
        MainForm = form;
    }
}

void Traffic::Forget(FormId form) {
    Unmapped(form);
    std::erase(Front, form);
    std::erase_if(Pending, [form](const Request& request) { return request.Form == form; });
    if (LastFocusedForm == form) {
        LastFocusedForm = nullptr;
    }
    if (MainForm == form) {
        // The program's windows are gone: a later set of windows starts afresh.
        *this = Traffic(Policy);
    }
}

bool Traffic::Visible(FormId form) const {
    return std::find(Front.begin(), Front.end(), form) != Front.end();
}

// A form has at most one request, and asking again moves it to the back: Judge relies on the
// newest request being last.
void Traffic::Ask(FormId form, Clock::time_point now) {
    std::erase_if(Pending, [form](const Request& request) { return request.Form == form; });
    Pending.push_back({form, now + RequestBound});
}

void Traffic::ToFront(FormId form) {
    std::erase(Front, form);
    Front.insert(Front.begin(), form);
}

void Traffic::BringForward(FormId form, Clock::time_point now, bool enter, Steps& steps) {
    ToFront(form);
    if (Policy == RaisePolicy::OnlyByMapping) {
        // While the form is unmapped the window manager activates the window behind it: the
        // layer's own doing, so those reports are echoes of requests older than this one.
        for (FormId other : Front) {
            if (other != form) {
                Ask(other, now);
            }
        }
        Ask(form, now);
        steps.push_back({Act::MapAnew, form});
        Mapped(form, now);
        if (enter) {
            Enter(form, steps);
        }
    } else {
        Ask(form, now);
        AskFront(form, enter, steps);
    }
}

void Traffic::AskFront(FormId form, bool enter, Steps& steps) {
    // A handler that puts another form in front (the list's, the title screen's) would have the
    // window manager raise and activate this one only to do the same for the other at once.
    const bool entered = enter && Enter(form, steps);
    steps.push_back({entered ? Act::FrontOnceEntered : Act::RequestFront, form});
}

bool Traffic::Enter(FormId form, Steps& steps) {
    if (LastFocusedForm == form) {
        return false;
    }
    LastFocusedForm = form;
    steps.push_back({Act::RunActivate, form});
    return true;
}

Steps Traffic::Show(FormId form, Clock::time_point now) {
    Steps steps;
    if (HasEnded) {
        return steps;
    }
    if (Visible(form)) {
        BringForward(form, now, true, steps);
    } else {
        ToFront(form);
        Ask(form, now);
        steps.push_back({Act::Map, form});
        Mapped(form, now);
        if (Policy == RaisePolicy::OnRequest) {
            AskFront(form, true, steps);
        } else {
            Enter(form, steps);
        }
    }
    return steps;
}

Steps Traffic::Entered(FormId form) const {
    if (HasEnded || Front.empty() || Front.front() != form) {
        return {};
    }
    return {{Act::RequestFront, form}};
}

Steps Traffic::Hide(FormId form, Clock::time_point now) {
    Steps steps;
    if (!Visible(form)) {
        return steps;
    }
    std::erase(Front, form);
    if (PupilPressed == form) {
        PupilPressed = nullptr;
    }
    steps.push_back({Act::Unmap, form});
    Unmapped(form);
    if (LastFocusedForm == form && !HasEnded && !Front.empty()) {
        BringForward(Front.front(), now, true, steps);
    }
    return steps;
}

Steps Traffic::Close(FormId form, Clock::time_point now) {
    if (HasEnded) {
        return {};
    }
    if (form == MainForm) {
        HasEnded = true;
        return {{Act::EndLoop, form}};
    }
    return Hide(form, now);
}

Steps Traffic::BoxClosed(FormId owner, Clock::time_point now) {
    Steps steps;
    if (!HasEnded && Visible(owner)) {
        BringForward(owner, now, false, steps);
    }
    return steps;
}

void Traffic::Mapped(FormId form, Clock::time_point now) {
    if (Policy != RaisePolicy::OnlyByMapping) {
        return;
    }
    if (now - MappedAt > RequestBound) {
        MappedBefore.clear();
    } else if (MappedLast && MappedLast != form && !MappedLastFocused) {
        MappedBefore.push_back(MappedLast);
    }
    std::erase(MappedBefore, form);
    MappedLast = form;
    MappedLastFocused = false;
    MappedAt = now;
}

void Traffic::Unmapped(FormId form) {
    std::erase(MappedBefore, form);
    if (MappedLast == form) {
        MappedLast = nullptr;
        MappedBefore.clear();
    }
}

Steps Traffic::Focused(FormId form, Clock::time_point now) {
    if (form == MappedLast) {
        MappedLastFocused = true;
        return {};
    }
    const auto earlier = std::find(MappedBefore.begin(), MappedBefore.end(), form);
    if (earlier == MappedBefore.end()) {
        return {};
    }
    MappedBefore.erase(earlier);
    // The window manager has stacked a form mapped earlier in front of the one mapped last,
    // which is mapped anew, as the layer mapped it last.
    if (MappedLastFocused && now - MappedAt <= RequestBound) {
        return {{Act::Restack, MappedLast}};
    }
    return {};
}

Steps Traffic::Restack(FormId form, Clock::time_point now) {
    // Hiding the form mapped last forgets it.
    if (form != MappedLast) {
        return {};
    }
    Mapped(form, now);
    return {{Act::MapAnew, form}};
}

Traffic::SettleIn Traffic::Activated(std::optional<FormId> active) {
    IsSettling = true;
    // At once where the pupil's press has said whose the activation is.
    return active && *active == PupilPressed ? std::chrono::milliseconds(0) : SettleBound;
}

Traffic::SettleIn Traffic::Pressed(FormId form, std::optional<FormId> active) {
    const bool onActive = active && *active == form;
    // A press on the active form moves nothing, unless its activation is still settling.
    if (onActive && !IsSettling) {
        return std::nullopt;
    }
    if (Visible(form)) {
        PupilPressed = form;
    }
    return onActive ? Activated(active) : std::nullopt;
}

Steps Traffic::Settled(std::optional<FormId> active, Clock::time_point now) {
    IsSettling = false;
    return Report(active, now);
}

Verdict Traffic::Judge(std::optional<FormId> active) const {
    if (HasEnded || !active) {
        return Verdict::Ignore;
    }
    if (!Visible(*active)) {
        return Front.empty() ? Verdict::Ignore : Verdict::StaleGrant;
    }
    // Tested before Pending, so that a press wins over the layer's own request for the same form.
    if (*active == PupilPressed) {
        return Verdict::PupilMove;
    }
    const auto asked = std::find_if(Pending.begin(), Pending.end(), [&](const Request& request) {
        return request.Form == *active;
    });
    if (asked == Pending.end()) {
        return Verdict::PupilMove;
    }
    // With A and then B pending, a report of B is Granted and one of A is an Echo.
    return std::next(asked) == Pending.end() ? Verdict::Granted : Verdict::Echo;
}

Steps Traffic::Report(std::optional<FormId> active, Clock::time_point now) {
    Steps steps;
    // Judged before the press is cleared, since Judge reads it.
    const Verdict verdict = Judge(active);
    // A press tells whose the next activation is, not any later one.
    PupilPressed = nullptr;
    switch (verdict) {
    case Verdict::Ignore:
        break;
    case Verdict::StaleGrant:
        // The toolkit takes a hidden form for the active window although the focus has gone
        // back to another one: asking once more for the form in front makes the two agree.
        Ask(Front.front(), now);
        steps.push_back({Act::RequestFront, Front.front()});
        break;
    case Verdict::Granted:
        Pending.clear();
        Held = false;
        break;
    // Pending stays as it is, because the newest request may still be answered; Expire settles the
    // matter if it is not.
    case Verdict::Echo:
        Held = true;
        break;
    // The platform has already activated this form, so no request goes out; the state just follows
    // it.
    case Verdict::PupilMove:
        Pending.clear();
        Held = false;
        ToFront(*active);
        Enter(*active, steps);
        break;
    }
    return steps;
}

Steps Traffic::Expire(std::optional<FormId> active, Clock::time_point now) {
    const auto expired =
        std::erase_if(Pending, [now](const Request& request) { return request.Expiry <= now; });
    // If B and A were asked for together and only B was reported, B is held as an echo. Once both
    // requests expire, B is no longer pending, so it is judged a PupilMove and entered.
    if (expired == 0 || !Held) {
        return {};
    }
    // Cleared first, because Report sets it again if the verdict is still Echo.
    Held = false;
    return Report(active, now);
}

std::optional<Clock::time_point> Traffic::NextExpiry() const {
    if (Pending.empty()) {
        return std::nullopt;
    }
    return std::min_element(Pending.begin(), Pending.end(),
                            [](const Request& a, const Request& b) { return a.Expiry < b.Expiry; })
        ->Expiry;
}

} // namespace traffic

} // namespace pluhar
