// SPDX-License-Identifier: MIT
// Driving the running program as a pupil does.
#include "harness.h"

#include "foreign_paste.h"
#include "window_manager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#if PLUHAR_XCB
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <xcb/xcb.h>
#endif

namespace pluhar::harness {

namespace {

#if PLUHAR_XCB
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// A window of the test's own on the X server, never mapped, whose property changes the server
// reports back in order with everything else it sends to the program; the window manager, asked
// for the frame it would give it, answers in order with every other message it was sent.
class XEcho : public QAbstractNativeEventFilter {
public:
    explicit XEcho(xcb_connection_t* connection) : Connection(connection) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        Root = screen->root;
        Window = xcb_generate_id(connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, Window, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        Atom = InternAtom("_PLUHAR_TEST_ECHO");
        FrameExtents = InternAtom("_NET_FRAME_EXTENTS");
        RequestFrameExtents = InternAtom("_NET_REQUEST_FRAME_EXTENTS");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool RoundTrip() {
        const uint32_t sent = ++Sent;
        xcb_change_property(Connection, XCB_PROP_MODE_REPLACE, Window, Atom, XCB_ATOM_CARDINAL, 32,
                            1, &sent);
        xcb_flush(Connection);
        return Await([this, sent] { return Echoed >= sent; });
    }

    // Each question is answered by a new value of the window's frame extents.
    bool WindowManagerRoundTrip() {
        const uint32_t asked = ++Asked;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = Window;
        event.type = RequestFrameExtents;
        xcb_send_event(Connection, 0, Root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(Connection);
        return Await([this, asked] { return Answered >= asked; });
    }

    // Asks the window manager to activate `window` as a taskbar or a window switcher does
    // (_NET_ACTIVE_WINDOW from a pager, at the current time).
    void AskActive(xcb_window_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = InternAtom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2; // from a pager
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(Connection, 0, Root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(Connection);
    }

    // Sends the window manager a _NET_WM_STATE message about `window`, on one state or two.
    void AskState(xcb_window_t window, uint32_t action, const char* first, const char* second) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = InternAtom("_NET_WM_STATE");
        event.data.data32[0] = action;
        event.data.data32[1] = InternAtom(first);
        event.data.data32[2] = second ? InternAtom(second) : 0;
        event.data.data32[3] = 2; // from a pager
        xcb_send_event(Connection, 0, Root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(Connection);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
            return false;
        }
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->window != Window) {
            return false;
        }
        // One report for each change, in the order they were made.
        if (change->atom == Atom) {
            ++Echoed;
        } else if (change->atom == FrameExtents && change->state == XCB_PROPERTY_NEW_VALUE) {
            ++Answered;
        }
        return true;
    }

private:
    xcb_atom_t InternAtom(const char* name) const { return internAtom(Connection, name); }

    xcb_connection_t* Connection;
    xcb_window_t Root = 0;
    xcb_window_t Window = 0;
    xcb_atom_t Atom = XCB_ATOM_NONE;
    xcb_atom_t FrameExtents = XCB_ATOM_NONE;
    xcb_atom_t RequestFrameExtents = XCB_ATOM_NONE;
    uint32_t Sent = 0;
    uint32_t Echoed = 0;
    uint32_t Asked = 0;
    uint32_t Answered = 0;
};

// The echo on the program's own connection, made on first use; none off X.
XEcho* xEcho() {
    static XEcho* echo = []() -> XEcho* {
        const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 && x11->connection() ? new XEcho(x11->connection()) : nullptr;
    }();
    return echo;
}
#endif

// One turn of the event loop: the window system's queued reports are handed on first, then
// the posted events, then the timers that are due, a zero timer started now among the last.
bool nextTurn() {
    bool turned = false;
    QTimer turn;
    turn.setSingleShot(true);
    QObject::connect(&turn, &QTimer::timeout, [&turned] { turned = true; });
    turn.start(0);
    return Await([&turned] { return turned; });
}

} // namespace

void UseOffscreenPlatformByDefault() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

ProgramRun::ProgramRun(FirstFrames frames) : Windows(StartProgram()) {
    // The last task windows are made once the title screen's first frame is out. The list
    // makes its statement boxes just before its first paint, which it holds while the X server
    // says that the title screen covers it wholly.
    if (frames == FirstFrames::Awaited && !Await([this] {
            return Windows->Complete() && (Form2->Memo1 || ListPaintHeldWhileCovered());
        })) {
        qWarning("the task windows are not made, or the list has not made its statement boxes");
    }
}

void ProgramRun::EndSplash() {
    Form3->Timer1Timer();
    // The list paints once the title screen has gone, if it has not before.
    if (!Await([] { return Form2->Memo1 != nullptr; })) {
        qWarning("the list has not made its statement boxes");
    }
}

TZadForm* ProgramRun::OpenTask(int number) {
    QTest::mouseClick(Form2->RadioButtons().at(number - 1), Qt::LeftButton);
    QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    TZadForm* task = ZadWindow(number);
    // As the pupil has it before typing: on the screen, and framed where a window manager
    // frames the program's windows.
    if (WindowManagerRuns() && !AwaitFrame(task)) {
        qWarning("the window manager has not framed task window %d", number);
    }
    return task;
}

bool Await(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, WaitBound);
}

bool DeliverReports() {
    bool echoed = true;
#if PLUHAR_XCB
    if (XEcho* echo = xEcho()) {
        echoed = echo->RoundTrip();
    }
#endif
    // A paste from another program goes in once that program has answered, after more turns.
    // The handlers of the reports may start zero timers (a form takes its frame over in one),
    // whose own work is done in the turn after.
    return echoed && Await([] { return !ForeignTextPending(); }) && nextTurn() && nextTurn();
}

bool SettleWindowSystem() {
    // The layer judges a report once the reports have been quiet a while, and holds its own
    // requests until they are answered or expire; what it does then may bring more reports.
    // Settled is a pass that finds the layer quiet once everything sent before has come in.
    const QDeadlineTimer bound(WaitBound);
    while (DeliverReports()) {
        if (Form::Quiet()) {
            return true;
        }
        if (bound.hasExpired() || !Await(&Form::Quiet)) {
            return false;
        }
    }
    return false;
}

bool SettleWindowManager() {
#if PLUHAR_XCB
    if (XEcho* echo = xEcho(); echo && WindowManagerRuns() && !echo->WindowManagerRoundTrip()) {
        return false;
    }
#endif
    return SettleWindowSystem();
}

void AskMaximised(QWidget* window, bool maximised) {
#if PLUHAR_XCB
    if (XEcho* echo = xEcho()) {
        echo->AskState(static_cast<xcb_window_t>(window->winId()), maximised ? 1 : 0,
                       "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
#else
    Q_UNUSED(window);
    Q_UNUSED(maximised);
#endif
}

void AskFullScreen(QWidget* window, bool fullScreen) {
#if PLUHAR_XCB
    if (XEcho* echo = xEcho()) {
        echo->AskState(static_cast<xcb_window_t>(window->winId()), fullScreen ? 1 : 0,
                       "_NET_WM_STATE_FULLSCREEN", nullptr);
    }
#else
    Q_UNUSED(window);
    Q_UNUSED(fullScreen);
#endif
}

void ActivateFromOutside(QWidget* window) {
#if PLUHAR_XCB
    if (XEcho* echo = xEcho()) {
        echo->AskActive(static_cast<xcb_window_t>(window->winId()));
    }
#else
    Q_UNUSED(window);
#endif
}

bool TopmostAt(const QWidget* window, QPoint global) {
#if PLUHAR_XCB
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const auto wanted = static_cast<xcb_window_t>(window->winId());
        // Down from the root through the windows that hold the point, as the X server finds
        // where a press goes: through a frame and its inner windows to the client.
        for (xcb_window_t holder = root; holder != XCB_WINDOW_NONE;) {
            if (holder == wanted) {
                return true;
            }
            xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
                connection,
                xcb_translate_coordinates(connection, root, holder,
                                          static_cast<int16_t>(global.x()),
                                          static_cast<int16_t>(global.y())),
                nullptr);
            holder = at ? at->child : xcb_window_t{XCB_WINDOW_NONE};
            std::free(at);
        }
        return false;
    }
#endif
    return window->isVisible() && window->frameGeometry().contains(global);
}

#if PLUHAR_XCB
namespace {

// The root's child that holds the X window `window` (its window manager's frame, or the window
// itself where none frames it), with the root's children bottom first; nothing where the X
// server knows no such window.
struct Holding {
    xcb_window_t Holder = XCB_WINDOW_NONE;
    std::vector<xcb_window_t> Stacking;
};
std::optional<Holding> holderOf(xcb_connection_t* connection, xcb_window_t window) {
    for (xcb_window_t child = window;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, child), nullptr);
        if (!tree) {
            return std::nullopt;
        }
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        if (parent == root) {
            xcb_query_tree_reply_t* top =
                xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
            if (!top) {
                return std::nullopt;
            }
            const xcb_window_t* children = xcb_query_tree_children(top);
            Holding holding{child, std::vector<xcb_window_t>(
                                       children, children + xcb_query_tree_children_length(top))};
            std::free(top);
            return holding;
        }
        child = parent;
    }
}

xcb_connection_t* xConnection() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace
#endif

std::optional<QRect> FrameOnTheXServer(const QWidget* window) {
#if PLUHAR_XCB
    xcb_connection_t* connection = xConnection();
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    const std::optional<Holding> holding =
        connection && id ? holderOf(connection, id) : std::nullopt;
    if (!holding || holding->Holder == id) {
        return std::nullopt;
    }
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, holding->Holder), nullptr);
    if (!geometry) {
        return std::nullopt;
    }
    // The frame's border, if it has one, is the frame's too.
    const int border = geometry->border_width;
    const QRect frame(geometry->x, geometry->y, geometry->width + 2 * border,
                      geometry->height + 2 * border);
    std::free(geometry);
    return frame;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

std::optional<bool> StandsAbove(const QWidget* upper, const QWidget* lower) {
#if PLUHAR_XCB
    xcb_connection_t* connection = xConnection();
    const auto upperId = static_cast<xcb_window_t>(upper->internalWinId());
    const auto lowerId = static_cast<xcb_window_t>(lower->internalWinId());
    if (!connection || !upperId || !lowerId) {
        return std::nullopt;
    }
    const std::optional<Holding> up = holderOf(connection, upperId);
    const std::optional<Holding> low = holderOf(connection, lowerId);
    if (!up || !low) {
        return std::nullopt;
    }
    // Both from one answer of the X server's, the later one's.
    const std::vector<xcb_window_t>& order = low->Stacking;
    const auto upperAt = std::find(order.begin(), order.end(), up->Holder);
    const auto lowerAt = std::find(order.begin(), order.end(), low->Holder);
    if (upperAt == order.end() || lowerAt == order.end()) {
        return std::nullopt;
    }
    return upperAt > lowerAt;
#else
    Q_UNUSED(upper);
    Q_UNUSED(lower);
    return std::nullopt;
#endif
}

#if PLUHAR_XCB
struct FirstExposures::Filter final : QAbstractNativeEventFilter {
    Filter() { qApp->installNativeEventFilter(this); }
    ~Filter() override { qApp->removeNativeEventFilter(this); }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" ||
            (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) !=
                XCB_EXPOSE) {
            return false;
        }
        const xcb_window_t exposed = static_cast<const xcb_expose_event_t*>(message)->window;
        const QWidget* window = QWidget::find(exposed);
        if (window && window->isWindow() && !Frames.contains(exposed)) {
            // A frame too small to show the window whole (kwin maps its frame before it sizes
            // it) shows nothing of it yet; the window's next exposure comes as the frame grows.
            const std::optional<QRect> frame = FrameOnTheXServer(window);
            if (frame && frame->width() >= window->width() && frame->height() >= window->height()) {
                Frames.emplace(exposed, *frame);
            }
        }
        return false;
    }

    std::map<WId, QRect> Frames;
};
#else
struct FirstExposures::Filter {
    std::map<WId, QRect> Frames;
};
#endif

FirstExposures::FirstExposures() : Watching(std::make_unique<Filter>()) {}
FirstExposures::~FirstExposures() = default;

std::optional<QRect> FirstExposures::Of(const QWidget* window) const {
    const auto found = Watching->Frames.find(window->internalWinId());
    return found == Watching->Frames.end() ? std::nullopt : std::optional(found->second);
}

bool WindowManagerRuns() {
    return WindowManagerTellsFrames();
}

std::uint32_t XAtom(const char* name) {
#if PLUHAR_XCB
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() ? internAtom(x11->connection(), name) : 0;
#else
    static_cast<void>(name);
    return 0;
#endif
}

std::optional<QString> RunXTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(WaitBound)) {
        // A tool that hangs is killed.
        process.kill();
        process.waitForFinished(WaitBound);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

int OffCentre(const QRect& frame, const QRect& area) {
    // Twice the centres, so that the halves are whole.
    const int dx = (frame.left() * 2 + frame.width()) - (area.left() * 2 + area.width());
    const int dy = (frame.top() * 2 + frame.height()) - (area.top() * 2 + area.height());
    return std::max(std::abs(dx), std::abs(dy)) / 2;
}

bool Framed(const QWidget* window) {
    return window->frameGeometry() != window->geometry();
}

bool AwaitFrame(QWidget* window) {
    return Await(
        [window] { return window->isVisible() && (!WindowManagerRuns() || Framed(window)); });
}

bool ReadyForInput(QWidget* window) {
    if (!QTest::qWaitForWindowExposed(window, WaitBound) || !AwaitFrame(window)) {
        return false;
    }
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, WaitBound);
}

void EnterTexts(TZadForm* task, const QString& from, const QString& to) {
    task->Controls().Edit1->setText(from);
    task->Controls().Edit2->setText(to);
}

void PressOk(TZadForm* task, const QString& from, const QString& to) {
    EnterTexts(task, from, to);
    QTest::mouseClick(task->Controls().Button1, Qt::LeftButton);
}

QStringList LogLines(const TZadForm* task) {
    QStringList lines;
    for (int row = 0; row < task->Controls().ListBox1->count(); ++row) {
        lines << task->Controls().ListBox1->item(row)->text();
    }
    return lines;
}

ActivationCounter::ActivationCounter() {
    for (Form* form : AllForms()) {
        Counts[form] = 0;
        QObject::connect(form, &Form::Activated, this, [this, form] { ++Counts[form]; });
    }
}

int ActivationCounter::operator[](const Form* form) const {
    return Counts.at(form);
}

BoxCloser::BoxCloser(Way way, std::function<void()> whileOpen)
    : CloseWay(way), WhileOpen(std::move(whileOpen)) {
    Timer.setInterval(5);
    QObject::connect(&Timer, &QTimer::timeout, this, &BoxCloser::Poll);
    Timer.start();
}

void BoxCloser::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        return;
    }
    Timer.stop();
    Seen = true;
    Title = box->windowTitle();
    Text = box->text();
    Icon = box->icon();
    ApplicationModal = box->windowModality() == Qt::ApplicationModal;
    for (QAbstractButton* button : box->buttons()) {
        Buttons << button->text().remove(QLatin1Char('&'));
    }
    Buttons.sort();
    if (WhileOpen) {
        WhileOpen();
    }
    // After what the test does while the box is open. A window manager frames the box some
    // time after it is shown and may first echo a size the box had before it was laid out, so
    // there the box counts as centred once its frame has settled there.
    const auto centred = [box] {
        const QPoint offCentre =
            box->frameGeometry().center() - box->screen()->availableGeometry().center();
        return offCentre.manhattanLength() <= 2;
    };
    const bool framed = AwaitFrame(box);
    Centred = framed && (WindowManagerRuns() && AwaitCentre ? Await(centred) : centred());
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QMargins frame = box->windowHandle()->frameMargins();
    Placement = QStringLiteral("frame %1 (%2, margins %3 %4 %5 %6) on the available %7")
                    .arg(text(box->frameGeometry()), framed ? "framed" : "never framed")
                    .arg(frame.left())
                    .arg(frame.top())
                    .arg(frame.right())
                    .arg(frame.bottom())
                    .arg(text(box->screen()->availableGeometry()));
    switch (CloseWay) {
    case Way::OkButton:
        box->button(QMessageBox::Ok)->click();
        break;
    case Way::CancelButton:
        box->button(QMessageBox::Cancel)->click();
        break;
    case Way::EnterKey:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case Way::EscapeKey:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Way::CloseBox:
        box->close();
        break;
    }
}

BoxAnswerer::BoxAnswerer() {
    qApp->installEventFilter(this);
}

bool BoxAnswerer::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box && event->type() == QEvent::Show) {
        // Answered from the box's own loop, once it runs.
        QTimer::singleShot(0, box, [this, box] {
            ++Answered;
            box->button(QMessageBox::Ok)->click();
        });
    }
    return false;
}

void Type(Form* form, const QString& keys) {
    for (QChar key : keys) {
        QWidget* target = FocusOf(form);
        if (key == QLatin1Char('\n')) {
            QTest::keyClick(target, Qt::Key_Return);
        } else {
            QTest::keyClicks(target, QString(key));
        }
    }
}

QWidget* FocusOf(const Form* form) {
    return form->focusWidget();
}

} // namespace pluhar::harness
