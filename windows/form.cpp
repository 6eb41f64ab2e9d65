// SPDX-License-Identifier: MIT
// The form layer: the platform's side of the traffic state, placement and the message boxes.
#include "form.h"

#include "look.h"

#include "client_view.h"
#include "window_manager.h"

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
#include <memory>
#include <vector>

namespace pluhar {

namespace {

using traffic::Act;

// What the X server tells of the forms that the toolkit does not hand on (heardByForms).
//
// The toolkit reads a window's frame anew when the window manager reports it, but its widget
// takes the frame over only when the window moves or is resized. A form hidden before its frame
// came and shown again at the same place would count with the frame it had when hidden (none):
// each report is handed on to the form, once the toolkit has read it.
//
// A press of the pupil's on a form that is not active says that its coming activation is the
// pupil's doing, which the platform's report of it alone cannot tell from a window manager's
// late answer to an older request of the layer's.
bool heardByForms(const NativeEvent& event);

// The one traffic state of the program's forms, on the user-interface thread only, and the two
// timers that feed it: the settling of the platform's reports and the expiry of requests.
struct Layer {
    traffic::Traffic State;
    bool PolicyChosen = false;
    QTimer* Settle = nullptr;
    QTimer* Expiry = nullptr;
    std::unique_ptr<NativeListener> Reports;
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
traffic::Traffic& state();

void judgeExpired() {
    run(layer().State.Expire(activeForm(), Clock::now()));
}

void judgeSettled() {
    run(layer().State.Settled(activeForm(), Clock::now()));
}

void settleIn(traffic::Traffic::SettleIn time) {
    if (time) {
        layerTimer(layer().Settle, &judgeSettled)->start(*time);
    }
}

bool heardByForms(const NativeEvent& event) {
    auto* form = qobject_cast<Form*>(QWidget::find(event.Window));
    if (form && event.What == NativeEvent::Kind::Focus) {
        run(state().Focused(form, Clock::now()));
    } else if (form && event.What == NativeEvent::Kind::FrameTold) {
        QTimer::singleShot(0, form, &Form::TakeOverFrame);
    } else if (form && event.What == NativeEvent::Kind::Press) {
        settleIn(layer().State.Pressed(form, activeForm()));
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
        for (const traffic::Step& step : steps) {
            Form* form = formOf(step.Form);
            switch (step.What) {
            case Act::Map:
                form->MapAtPlace();
                break;
            case Act::MapAnew:
                form->MapAnew();
                break;
            case Act::RequestFront:
                form->RequestFront();
                break;
            case Act::FrontOnceEntered:
                Run(state().Entered(step.Form));
                break;
            case Act::Restack:
                QTimer::singleShot(0, form, [form] { Run(state().Restack(form, Clock::now())); });
                break;
            case Act::Unmap:
                form->Unmap();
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
};

namespace {
void run(const traffic::Steps& steps) {
    FormSteps::Run(steps);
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
        layer().Reports = std::make_unique<NativeListener>(&heardByForms);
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
    return !RequestsPending() && !layer().State.Settling();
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
    // A form hidden maximised comes back at its normal place, unmaximised: the windows offer
    // no maximising, and their content does not follow a larger size.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    const Standing given = Where.Map(
        size(), ScrollBarRoom(Scroll),
        [this] {
            const std::optional<QMargins> told = FrameBeforeMapping(this);
            return FrameTold{told, CentringFor(told)};
        },
        availableGeometry(), desktopGeometry(), Clock::now());
    GivePlace(this, given);
    if (Taskbar == TaskbarEntry::None) {
        KeepOffTaskbar(this);
    }
    MapWith(given.By == FrameCentring::ByWindowManager);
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
    Where.Unmapped([this] { return Now(); }, HeldNow());
    SetShown(false);
}

Held Form::HeldNow() const {
    if (!isVisible()) {
        return Held::Hidden;
    }
    if (windowState().testAnyFlags(Qt::WindowMaximized | Qt::WindowFullScreen) ||
        HeldMaximised(this)) {
        return Held::Maximised;
    }
    return isMinimized() ? Held::Minimised : Held::Normal;
}

Standing Form::Now() const {
    const QWindow* window = windowHandle();
    if (!window) {
        return {{pos(), size()}, QMargins()};
    }
    return {{window->framePosition(), size()}, window->frameMargins()};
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
        settleIn(layer().State.Activated(activeForm()));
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
    if (Where.Placed(
            isVisible(), reported, [this] { return Now(); }, geometry(), Clock::now())) {
        // Asked of the X server once the events that came with the report are through.
        QTimer::singleShot(0, this, [this] { Where.Looked([this] { return Now(); }, HeldNow()); });
    }
}

void GivePlace(QWidget* window, const Standing& place) {
    if (place.By == FrameCentring::ByAssumedFrame) {
        window->resize(place.Place.Client);
        window->move(place.Place.FrameTopLeft);
    } else {
        window->setGeometry(place.Client());
    }
}

int RunBox(QDialog& box, QWidget* owner) {
    int answer = 0;
    {
        // While the box is open: a press on any of the program's windows brings the box back
        // where the window manager has minimised it, so that the program never waits behind a
        // box nobody sees.
        const NativeListener guard([minimised = QPointer(&box)](const NativeEvent& event) {
            const bool press =
                event.What == NativeEvent::Kind::Press || event.What == NativeEvent::Kind::KeyPress;
            if (minimised && minimised->isMinimized() && press) {
                QTimer::singleShot(0, minimised, [box = minimised] {
                    box->setWindowState(box->windowState() & ~Qt::WindowMinimized);
                    box->show();
                    box->raise();
                    box->activateWindow();
                });
            }
            return false;
        });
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
