// SPDX-License-Identifier: MIT
// The form layer's decisions without windows: placement and the traffic state.
#include "traffic.h"

#include <algorithm>

namespace pluhar {

QPoint CentredPosition(QSize outer, const QRect& desktop) {
    const int dx = std::max(0, (desktop.width() - outer.width()) / 2);
    const int dy = std::max(0, (desktop.height() - outer.height()) / 2);
    return {std::max(0, desktop.left() + dx), std::max(0, desktop.top() + dy)};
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
    const int fitted = std::clamp(client, 1, std::max(1, areaLength - frame));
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

namespace traffic {

void Traffic::Register(FormId form) {
    if (!MainForm) {
        MainForm = form;
    }
}

void Traffic::Forget(FormId form) {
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

void Traffic::Ask(FormId form, Clock::time_point now) {
    std::erase_if(Pending, [form](const Request& request) { return request.Form == form; });
    Pending.push_back({form, now + RequestBound});
}

void Traffic::ToFront(FormId form) {
    std::erase(Front, form);
    Front.insert(Front.begin(), form);
}

void Traffic::BringForward(FormId form, Clock::time_point now, Steps& steps) {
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
    } else {
        Ask(form, now);
        steps.push_back({Act::RequestFront, form});
    }
}

void Traffic::Enter(FormId form, Steps& steps) {
    if (LastFocusedForm != form) {
        LastFocusedForm = form;
        steps.push_back({Act::RunActivate, form});
    }
}

Steps Traffic::Show(FormId form, Clock::time_point now) {
    Steps steps;
    if (HasEnded) {
        return steps;
    }
    if (Visible(form)) {
        BringForward(form, now, steps);
    } else {
        ToFront(form);
        Ask(form, now);
        steps.push_back({Act::Map, form});
        if (Policy == RaisePolicy::OnRequest) {
            steps.push_back({Act::RequestFront, form});
        }
    }
    Enter(form, steps);
    return steps;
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
    if (LastFocusedForm == form && !HasEnded && !Front.empty()) {
        const FormId next = Front.front();
        BringForward(next, now, steps);
        Enter(next, steps);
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
        BringForward(owner, now, steps);
    }
    return steps;
}

void Traffic::Pressed(FormId form) {
    if (Visible(form)) {
        PupilPressed = form;
    }
}

Verdict Traffic::Judge(std::optional<FormId> active) const {
    if (HasEnded || !active) {
        return Verdict::Ignore;
    }
    if (!Visible(*active)) {
        return Front.empty() ? Verdict::Ignore : Verdict::StaleGrant;
    }
    if (*active == PupilPressed) {
        return Verdict::PupilMove;
    }
    const auto asked = std::find_if(Pending.begin(), Pending.end(), [&](const Request& request) {
        return request.Form == *active;
    });
    if (asked == Pending.end()) {
        return Verdict::PupilMove;
    }
    return std::next(asked) == Pending.end() ? Verdict::Granted : Verdict::Echo;
}

Steps Traffic::Report(std::optional<FormId> active, Clock::time_point now) {
    Steps steps;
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
    case Verdict::Echo:
        Held = true;
        break;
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
    if (expired == 0 || !Held) {
        return {};
    }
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
