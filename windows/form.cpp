// SPDX-License-Identifier: MIT
// The form layer: the platform's side of the traffic state, placement and the message boxes.
#include "form.h"

#include "look.h"

#include "client_view.h"
#include "window_manager.h"

#include <QAbstractNativeEventFilter>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <vector>

namespace pluhar {

namespace {

using traffic::Act;
using traffic::Clock;

// What the X server tells of the forms that the toolkit does not hand on.
//
// The toolkit reads a window's frame anew when the window manager reports it, but its widget
// takes the frame over only when the window moves or is resized. A form hidden before its frame
// came and shown again at the same place would count with the frame it had when hidden (none):
// each report is handed on to the form, once the toolkit has read it.
//
// A press of the pupil's on a form that is not active says that its coming activation is the
// pupil's doing, which the platform's report of it alone cannot tell from a window manager's
// late answer to an older request of the layer's.
class NativeReports final : public QAbstractNativeEventFilter {
public:
    NativeReports() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~NativeReports() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    NativeReports(const NativeReports&) = delete;
    NativeReports& operator=(const NativeReports&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;
};

// The one traffic state of the program's forms, on the user-interface thread only, and the two
// timers that feed it: the settling of the platform's reports and the expiry of requests.
struct Layer {
    traffic::Traffic State;
    bool PolicyChosen = false;
    QTimer* Settle = nullptr;
    QTimer* Expiry = nullptr;
    std::unique_ptr<NativeReports> Reports;
    // A window manager that stacks windows only as it maps them stacks the ones mapped at once
    // in the order their first frames reach it, not in the order they were mapped, and gives
    // each the keyboard as it stacks it. The form mapped last, whether it has had the keyboard
    // since, and the forms mapped before it that have not had it yet, until the bound passes.
    QPointer<Form> MappedLast;
    bool MappedLastFocused = false;
    std::vector<QPointer<Form>> MappedBefore;
    Clock::time_point MappedAt;
};

Layer& layer() {
    static Layer instance;
    return instance;
}

Form* formOf(traffic::FormId id) {
    return static_cast<Form*>(const_cast<void*>(id));
}

std::optional<traffic::FormId> activeForm() {
    if (auto* active = qobject_cast<Form*>(QApplication::activeWindow())) {
        return active;
    }
    return std::nullopt;
}

Qt::WindowFlags flagsFor(TitleButtons buttons) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (buttons == TitleButtons::SystemMenuMinimise) {
        flags |=
            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    }
    return flags;
}

// A screen reader takes a top-level window for a frame only by its role; Qt gives a plain
// widget the role of a client area (a "filler"), whether or not it is a window.
QAccessibleInterface* formAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(Form::staticMetaObject.className()) && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

// A single-shot timer owned by the application, made on first use.
QTimer* layerTimer(QTimer*& timer, void (*slot)()) {
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, qApp, slot);
    }
    return timer;
}

QRect desktopGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
}

QRect availableGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableVirtualGeometry() : QRect(0, 0, 1024, 768);
}

void run(const traffic::Steps& steps);
void noteFocus(quintptr window);

void judgeExpired() {
    run(layer().State.Expire(activeForm(), Clock::now()));
}

void judgeSettled() {
    run(layer().State.Report(activeForm(), Clock::now()));
}

// Reports of a form's activation are settled once they have been quiet for a while, or at once
// where the pupil's press has said whose the activation is.
void settleReports() {
    const bool told = activeForm() == std::optional(layer().State.PressedForm());
    layerTimer(layer().Settle, &judgeSettled)->start(told ? 0 : Form::SettleMs);
}

bool NativeReports::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (const std::optional<quintptr> focused = FocusGiven(eventType, message)) {
        noteFocus(*focused);
    } else if (const std::optional<quintptr> window = FrameToldAnew(eventType, message)) {
        if (auto* form = qobject_cast<Form*>(QWidget::find(*window))) {
            QTimer::singleShot(0, form, &Form::TakeOverFrame);
        }
    } else if (const std::optional<quintptr> pressed = PressedWindow(eventType, message)) {
        auto* form = qobject_cast<Form*>(QWidget::find(*pressed));
        // A press on the active form moves nothing, unless its activation is still settling.
        const bool settling = layer().Settle && layer().Settle->isActive();
        if (form && (!form->isActiveWindow() || settling)) {
            layer().State.Pressed(form);
            if (form->isActiveWindow()) {
                settleReports();
            }
        }
    }
    return false;
}

// The expiry timer runs until the oldest pending request's bound.
void armExpiry() {
    QTimer* timer = layerTimer(layer().Expiry, &judgeExpired);
    const std::optional<Clock::time_point> next = layer().State.NextExpiry();
    if (!next) {
        timer->stop();
        return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
    timer->start(std::max<int>(0, static_cast<int>(left.count())));
}

traffic::Traffic& state() {
    Layer& l = layer();
    if (!l.PolicyChosen && qApp) {
        l.PolicyChosen = true;
        l.State.SetPolicy(WindowManagerRaisePolicy());
    }
    return l.State;
}

} // namespace

// The steps the traffic state asks for, carried out in order; a step may run a handler that
// feeds the state again, so each handler's steps are carried out where it asks.
struct FormSteps {
    static void Run(const traffic::Steps& steps) {
        for (auto step = steps.begin(); step != steps.end(); ++step) {
            Form* form = formOf(step->Form);
            switch (step->What) {
            case Act::Map:
                form->MapAtPlace();
                NoteMapped(form);
                break;
            case Act::MapAnew:
                form->MapAnew();
                NoteMapped(form);
                break;
            case Act::RequestFront:
                // Where the form's handler runs next, the window manager is asked once it has
                // run, and only if the form is still in front: a handler that puts another form
                // in front (the list's, the title screen) would have the window manager raise
                // and activate this one only to do the same for the other at once.
                if (std::next(step) != steps.end() &&
                    *std::next(step) == traffic::Step{Act::RunActivate, step->Form}) {
                    form->RunActivate();
                    ++step;
                    const std::vector<traffic::FormId>& order = state().ZOrder();
                    if (state().Ended() || order.empty() || order.front() != step->Form) {
                        break;
                    }
                }
                form->RequestFront();
                break;
            case Act::Unmap:
                form->Unmap();
                NoteUnmapped(form);
                break;
            case Act::RunActivate:
                form->RunActivate();
                break;
            case Act::EndLoop:
                QCoreApplication::exit(0);
                break;
            }
        }
        armExpiry();
    }

    // Where the window manager stacks only by mapping, the forms it may yet stack in another
    // order than they were mapped in.
    static void NoteMapped(Form* form) {
        Layer& l = layer();
        if (WindowManagerRaisePolicy() != traffic::RaisePolicy::OnlyByMapping) {
            return;
        }
        const Clock::time_point now = Clock::now();
        if (now - l.MappedAt > traffic::Traffic::RequestBound) {
            l.MappedBefore.clear();
        } else if (l.MappedLast && l.MappedLast != form && !l.MappedLastFocused) {
            l.MappedBefore.emplace_back(l.MappedLast);
        }
        std::erase(l.MappedBefore, form);
        l.MappedLast = form;
        l.MappedLastFocused = false;
        l.MappedAt = now;
    }

    static void NoteUnmapped(const Form* form) {
        Layer& l = layer();
        std::erase(l.MappedBefore, form);
        if (l.MappedLast == form) {
            l.MappedLast = nullptr;
            l.MappedBefore.clear();
        }
    }

    // The window manager has given `window` the keyboard. Where that is a form mapped before
    // the last one, after the last one had it, the window manager has stacked the earlier one
    // in front: the last one is mapped anew, as the layer mapped it last.
    static void NoteFocus(quintptr window) {
        Layer& l = layer();
        const auto earlier = std::find_if(l.MappedBefore.begin(), l.MappedBefore.end(),
                                          [window](const QPointer<Form>& form) {
                                              return form && form->internalWinId() == window;
                                          });
        if (l.MappedLast && l.MappedLast->internalWinId() == window) {
            l.MappedLastFocused = true;
        } else if (earlier != l.MappedBefore.end()) {
            l.MappedBefore.erase(earlier);
            if (l.MappedLastFocused &&
                Clock::now() - l.MappedAt <= traffic::Traffic::RequestBound) {
                QTimer::singleShot(0, l.MappedLast, [last = l.MappedLast] {
                    if (layer().MappedLast == last && last->isVisible()) {
                        last->MapAnew();
                        NoteMapped(last);
                    }
                });
            }
        }
    }
};

namespace {
void run(const traffic::Steps& steps) {
    FormSteps::Run(steps);
}

void noteFocus(quintptr window) {
    FormSteps::NoteFocus(window);
}
} // namespace

Form::Form(const QString& caption, QSize outerSize, TitleButtons buttons, TaskbarEntry taskbar)
    : QWidget(nullptr, flagsFor(buttons)), OuterSize(outerSize), Taskbar(taskbar) {
    setWindowTitle(caption);
    setAttribute(Qt::WA_QuitOnClose, false);

    Scroll = new QScrollArea(this);
    Scroll->setObjectName("ClientScroll");
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setFocusPolicy(Qt::NoFocus);
    Scroll->setWidgetResizable(false);
    Client = new QWidget;
    Client->setObjectName("Client");
    Client->setFixedSize(FrameAllowance::clientFor(outerSize));
    Client->setAutoFillBackground(false);
    Scroll->setWidget(Client);
    Scroll->viewport()->setAutoFillBackground(false);
    KeepClientInView(Scroll);
    KeepInactiveTextReadable(this);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(Scroll);
    resize(Client->size());

    layer().State.Register(this);
    if (!layer().Reports) {
        layer().Reports = std::make_unique<NativeReports>();
    }
    static const bool accessibleFrames = (QAccessible::installFactory(formAccessible), true);
    Q_UNUSED(accessibleFrames);
}

Form::~Form() {
    layer().State.Forget(this);
    if (!layer().State.Main()) {
        if (layer().Settle) {
            layer().Settle->stop();
        }
        layer().Reports.reset();
    }
}

Form* Form::MainForm() {
    return formOf(layer().State.Main());
}
Form* Form::LastFocused() {
    return formOf(layer().State.LastFocused());
}
bool Form::RequestsPending() {
    return layer().State.NextExpiry().has_value();
}
bool Form::Quiet() {
    return !RequestsPending() && !(layer().Settle && layer().Settle->isActive());
}

void Form::MakeVisible() {
    if (isVisible()) {
        return;
    }
    Show();
}

void Form::Show() {
    run(state().Show(this, Clock::now()));
}

void Form::Hide() {
    run(state().Hide(this, Clock::now()));
}

void Form::Close() {
    if (state().Ended()) {
        return;
    }
    FormClose();
    run(state().Close(this, Clock::now()));
}

void Form::MapAtPlace() {
    const QRect available = availableGeometry();
    // A form hidden maximised comes back at its normal place, unmaximised: the windows offer
    // no maximising, and their content does not follow a larger size.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    // A later showing puts the frame back as the window system has told it.
    FrameCentring centring = FrameCentring::ByToldFrame;
    if (LastPlace) {
        // The frame goes back where it was. The client area's own place is given: the toolkit
        // may still count with the frame a maximised window had.
        PlacedFrame = LastPlace->Frame;
        PlaceClient(PlaceWithin(LastPlace->Place.size(), PlacedFrame, LastPlace->Place.topLeft(),
                                available));
    } else {
        const std::optional<QMargins> told = FrameBeforeMapping(this);
        centring = CentringFor(told);
        PlacedFrame = told.value_or(FrameAllowance::Margins());
        const Placement place = FirstPlacement(size(), PlacedFrame, available, desktopGeometry(),
                                               ScrollBarRoom(Scroll));
        switch (centring) {
        case FrameCentring::ByToldFrame:
            // The client area's own place: the toolkit may not have heard of the frame yet.
            PlaceClient(place);
            break;
        case FrameCentring::ByWindowManager:
            // The client area where the assumed frame centres it: the window manager centres
            // its own frame on it, and says where the client area stands then.
            setGeometry(ClientCentredIn(
                QRect(place.FrameTopLeft, place.Client.grownBy(PlacedFrame)), place.Client));
            NormalPlace = Standing{QRect(place.FrameTopLeft, place.Client), PlacedFrame};
            break;
        case FrameCentring::ByAssumedFrame:
            // The frame's place, given before the native window exists: the platform puts its
            // frame there, whatever it is.
            resize(place.Client);
            move(place.FrameTopLeft);
            break;
        }
    }
    if (Taskbar == TaskbarEntry::None) {
        KeepOffTaskbar(this);
    }
    MapWith(centring == FrameCentring::ByWindowManager);
}

void Form::KeepInFrontOf(Form* owner) {
    Owner = owner;
    // The toolkit's own transient parent, where the last mapping gave one, goes with it.
    if (!owner && windowHandle()) {
        windowHandle()->setTransientParent(nullptr);
    }
}

void Form::MapWith(bool centreGravity) {
    MapWithHints(this, {centreGravity, Owner}, [this] { SetShown(true); });
}

void Form::PlaceClient(const Placement& place) {
    const QRect client(place.FrameTopLeft + QPoint(PlacedFrame.left(), PlacedFrame.top()),
                       place.Client);
    setGeometry(client);
    NormalPlace = Standing{QRect(place.FrameTopLeft, place.Client), PlacedFrame};
    AskedPlace = Request{client, Clock::now() + PlaceAnswerBound};
}

void Form::MapAnew() {
    const QPoint place = pos();
    SetShown(false);
    if (Taskbar == TaskbarEntry::None) {
        KeepOffTaskbar(this);
    }
    move(place);
    MapWith(false);
}

void Form::RequestFront() {
    raise();
    activateWindow();
}

void Form::Unmap() {
    // Where the frame stands now, or its normal place when the window manager has maximised it,
    // whether the toolkit has heard of that yet or not.
    LastPlace = HeldNormal() || !NormalPlace ? Now() : *NormalPlace;
    AskedPlace.reset();
    SetShown(false);
}

bool Form::HeldNormal() const {
    return !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !HeldMaximised(this);
}

Form::Standing Form::Now() const {
    // The place and the frame as one report of the window system, which the toolkit's widget
    // may not have taken over yet.
    const QWindow* window = windowHandle();
    if (!window) {
        return {QRect(pos(), size()), QMargins()};
    }
    return {QRect(window->framePosition(), size()), window->frameMargins()};
}

void Form::TakeOverFrame() {
    QWindow* window = windowHandle();
    if (!window || !isVisible()) {
        return;
    }
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins taken(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (window->frameMargins() != taken) {
        // The widget takes its window's frame over at a move, here to where it stands.
        QMoveEvent move(window->position(), window->position());
        TakingOverFrame = true;
        QCoreApplication::sendEvent(window, &move);
        TakingOverFrame = false;
    }
}

void Form::SetShown(bool shown) {
    // Through the virtual call: a window may complete itself before it first shows.
    InsideLayer = true;
    setVisible(shown);
    InsideLayer = false;
}

void Form::setVisible(bool visible) {
    if (InsideLayer) {
        QWidget::setVisible(visible);
    } else if (visible) {
        MakeVisible();
    } else {
        Hide();
    }
}

void Form::RunActivate() {
    FormActivate();
    emit Activated();
}

void Form::closeEvent(QCloseEvent* event) {
    // The window system asked to close: the layer decides what closing does.
    event->ignore();
    Close();
}

void Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The platform reports each activation request late and one by one; only the window
        // that is active once they have stopped coming counts.
        settleReports();
    }
}

void Form::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    NotePlace(event->spontaneous() || TakingOverFrame);
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    NotePlace(event->spontaneous() || TakingOverFrame);
}

void Form::NotePlace(bool reported) {
    if (!isVisible()) {
        return;
    }
    if (!reported) {
        // The program itself moves the window: where it asks is a normal place.
        NormalPlace = Now();
        AskedPlace = Request{geometry(), Clock::now() + PlaceAnswerBound};
        return;
    }
    if (AskedPlace) {
        // Until the window system reports the place asked for last, its reports are of places
        // asked for before; a window manager that puts the window elsewhere has its way once
        // the bound has passed.
        if (geometry() != AskedPlace->Client && Clock::now() < AskedPlace->Until) {
            return;
        }
        AskedPlace.reset();
    }
    // A window manager that maximises a window may move it before the toolkit hears of the
    // state: the place counts as normal where the X server, asked once the events that came
    // with it are through, holds the window neither maximised nor full screen.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !isMinimized() && HeldNormal()) {
            NormalPlace = Now();
        }
    });
}

namespace {

// While a box is open: a press on any of the program's windows brings the box back where the
// window manager has minimised it, so that the program never waits behind a box nobody sees.
class MinimisedBoxGuard final : public QAbstractNativeEventFilter {
public:
    explicit MinimisedBoxGuard(QDialog* box) : Box(box) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~MinimisedBoxGuard() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    MinimisedBoxGuard(const MinimisedBoxGuard&) = delete;
    MinimisedBoxGuard& operator=(const MinimisedBoxGuard&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (Box && Box->isMinimized() && IsPressOnAWindow(eventType, message)) {
            QTimer::singleShot(0, Box, [box = Box] {
                box->setWindowState(box->windowState() & ~Qt::WindowMinimized);
                box->show();
                box->raise();
                box->activateWindow();
            });
        }
        return false;
    }

private:
    QPointer<QDialog> Box;
};

} // namespace

int RunBox(QDialog& box, QWidget* owner) {
    int answer = 0;
    {
        const MinimisedBoxGuard guard(&box);
        answer = box.exec();
    }
    if (auto* form = qobject_cast<Form*>(owner)) {
        run(state().BoxClosed(form, Clock::now()));
    } else if (owner && owner->isVisible()) {
        owner->activateWindow();
    }
    return answer;
}

} // namespace pluhar
