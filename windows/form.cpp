// SPDX-License-Identifier: MIT
// The form layer: placement, z-order, activation rule and the window operations.
#include "form.h"

#include "window_manager.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace pluhar {

namespace {

// The program-wide traffic state of the forms. It lives on the user-interface thread only.
struct Layer {
    std::vector<Form*> Visible; // front first
    Form* Main = nullptr;
    Form* LastFocused = nullptr;
    bool Ended = false; // the main form has been closed; no handler runs any more
    // Runs once the platform's reports of activation have all arrived.
    QTimer* Settle = nullptr;
    // The forms the layer has asked the platform to activate in the last moment, oldest first.
    // A window manager grants each request on its own, late, and not always in order: at
    // start-up the list's handler shows the splash before the list is even mapped, and openbox
    // then reports the list, the splash, the list again and the splash last, all within some
    // milliseconds. A report of a form that the layer asked for before it asked for another one
    // is such an echo, not the pupil moving the focus, and is held back.
    std::vector<Form*> Requested;
    bool HeldBack = false; // a report was held back since the rule last ran
    // The requests are forgotten after this bound, and a report held back meanwhile is judged
    // then: a window manager that refuses a request (focus-stealing prevention), or a pupil
    // quicker than the bound, loses no activation.
    QTimer* ForgetRequests = nullptr;
};

constexpr int RequestBoundMs = 1000;

Layer& layer() {
    static Layer instance;
    return instance;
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
QTimer* layerTimer(QTimer*& timer, int intervalMs, void (*slot)()) {
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setSingleShot(true);
        timer->setInterval(intervalMs);
        QObject::connect(timer, &QTimer::timeout, qApp, slot);
    }
    return timer;
}

QRect desktopGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

QPoint CentredPosition(QSize outer, const QRect& desktop) {
    const int dx = std::max(0, (desktop.width() - outer.width()) / 2);
    const int dy = std::max(0, (desktop.height() - outer.height()) / 2);
    return {std::max(0, desktop.left() + dx), std::max(0, desktop.top() + dy)};
}

Form::Form(const QString& caption, QSize outerSize, TitleButtons buttons)
    : QWidget(nullptr, flagsFor(buttons)), OuterSize(outerSize) {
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

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(Scroll);
    resize(Client->size());

    if (!layer().Main) {
        layer().Main = this;
    }
    static const bool accessibleFrames = (QAccessible::installFactory(formAccessible), true);
    Q_UNUSED(accessibleFrames);
}

Form::~Form() {
    Layer& l = layer();
    std::erase(l.Visible, this);
    std::erase(l.Requested, this);
    if (l.LastFocused == this) {
        l.LastFocused = nullptr;
    }
    if (l.Main == this) {
        // The program's windows are gone: a later set of windows starts afresh, and what the
        // platform still reports of these ones is dropped.
        l.Visible.clear();
        l.Requested.clear();
        l.HeldBack = false;
        l.Main = nullptr;
        l.LastFocused = nullptr;
        l.Ended = false;
        if (l.Settle) {
            l.Settle->stop();
        }
    }
}

Form* Form::MainForm() {
    return layer().Main;
}
Form* Form::LastFocused() {
    return layer().LastFocused;
}

void Form::MakeVisible() {
    if (isVisible()) {
        return;
    }
    Show();
}

void Form::Show() {
    if (layer().Ended) {
        return;
    }
    // Where the window manager stacks a window only where it maps it, mapping is the one way
    // in front, and the window manager activates the window it has mapped. A request of the
    // program's own could overtake that activation and leave the keyboard with a window that
    // stands behind another, out of the program's sight.
    const bool mappingRaises = WindowManagerRaisesOnlyWhenMapping();
    if (!isVisible()) {
        move(LastPosition.value_or(CentredPosition(OuterSize, desktopGeometry())));
        QWidget::show();
    } else if (mappingRaises) {
        MapAnew();
    }
    BringToFront(Activation::ByWindowManager);
    FocusEntered();
    // A form that its own handler put behind another one asks for no activation: the window
    // manager would otherwise activate and raise it, then the form in front once more.
    if (!mappingRaises && layer().Visible.front() == this) {
        activateWindow();
    }
}

void Form::MapAnew() {
    // Meanwhile the window manager activates the window behind this one: the layer's own
    // doing, so the reports of the other forms count as echoes of earlier requests.
    Layer& l = layer();
    for (Form* other : l.Visible) {
        if (other != this) {
            std::erase(l.Requested, other);
            l.Requested.push_back(other);
        }
    }
    const QPoint place = pos();
    QWidget::hide();
    move(place);
    QWidget::show();
}

void Form::Hide() {
    if (!isVisible()) {
        return;
    }
    Layer& l = layer();
    LastPosition = pos();
    std::erase(l.Visible, this);
    QWidget::hide();
    if (l.LastFocused == this && !l.Ended && !l.Visible.empty()) {
        Form* next = l.Visible.front();
        next->BringToFront();
        next->FocusEntered();
    }
}

void Form::Close() {
    if (layer().Ended) {
        return;
    }
    FormClose();
    if (this == layer().Main) {
        layer().Ended = true;
        QCoreApplication::exit(0);
        return;
    }
    Hide();
}

void Form::BringToFront(Activation activation) {
    Layer& l = layer();
    std::erase(l.Visible, this);
    l.Visible.insert(l.Visible.begin(), this);
    std::erase(l.Requested, this);
    l.Requested.push_back(this);
    layerTimer(l.ForgetRequests, RequestBoundMs, &Form::ForgetRequests)->start();
    raise();
    if (activation == Activation::Requested) {
        activateWindow();
    }
}

void Form::FocusEntered() {
    Layer& l = layer();
    if (l.Ended || l.LastFocused == this) {
        return;
    }
    l.LastFocused = this;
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
        // that is active once they have all arrived counts.
        QTimer* settle = layerTimer(layer().Settle, 0, &Form::SettlePlatformActivation);
        if (!settle->isActive()) {
            settle->start();
        }
    }
}

void Form::SettlePlatformActivation() {
    Layer& l = layer();
    auto* active = qobject_cast<Form*>(QApplication::activeWindow());
    if (!active || l.Ended) {
        return;
    }
    if (!active->isVisible()) {
        // The window manager granted a form's request after the layer had hidden the form (the
        // splash ended before openbox had mapped it): the toolkit takes the hidden form for the
        // active window although the focus has gone back to another one. Asking once more for
        // the form in front makes the two agree.
        if (!l.Visible.empty()) {
            l.Visible.front()->activateWindow();
        }
        return;
    }
    const auto asked = std::find(l.Requested.begin(), l.Requested.end(), active);
    if (asked != l.Requested.end() && std::next(asked) != l.Requested.end()) {
        l.HeldBack = true; // the echo of a request that a later one overtook
        return;
    }
    if (asked == l.Requested.end()) {
        l.Requested.clear(); // a form the layer did not ask for: the pupil's own move
    }
    l.HeldBack = false;
    std::erase(l.Visible, active);
    l.Visible.insert(l.Visible.begin(), active);
    active->FocusEntered();
}

void Form::ForgetRequests() {
    Layer& l = layer();
    l.Requested.clear();
    if (std::exchange(l.HeldBack, false)) {
        SettlePlatformActivation();
    }
}

} // namespace pluhar
