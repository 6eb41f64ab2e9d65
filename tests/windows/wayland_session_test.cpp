// SPDX-License-Identifier: MIT
// The program in a Wayland session whose X server is reachable: after the program's own choice
// of platform it runs on X, and on the compositor's screen the title screen covers the list,
// also when the list is activated during the splash period; keys pressed on weston's keyboard
// reach the window the pupil works in, after a message box too, and a message box's
// frame stands in the middle of the screen. Run it inside weston (in_weston.sh).
#include "form.h"
#include "harness.h"
#include "look.h"
#include "messages.h"
#include "unit2.h"
#include "unit3.h"
#include "zadunit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QtGlobal>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

// What the compositor shows on its output, as weston's screenshooter saves it in the current
// folder; a null picture when it could not. The program's events go on meanwhile, as the
// compositor may wait for its windows.
QImage compositorScreen() {
    QProcess shooter;
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!Await([&shooter] { return shooter.state() == QProcess::NotRunning; })) {
        shooter.kill();
        shooter.waitForFinished();
    }
    if (shooter.exitStatus() != QProcess::NormalExit || shooter.exitCode() != 0) {
        qWarning() << "weston-screenshooter:" << shooter.errorString()
                   << shooter.readAllStandardError();
        return {};
    }
    QImage picture;
    QDir folder = QDir::current();
    for (const QString& name : folder.entryList({QStringLiteral("wayland-screenshot*.png")})) {
        picture.load(folder.filePath(name));
        folder.remove(name);
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}

// What a picture of the compositor's screen shows in the list's place: the share of its area
// in the title screen's face colour and in the list's.
struct Look {
    qint64 At = 0; // ms since the watch began
    double Splash = 0;
    double List = 0;
};

Look lookAt(const QImage& screen, const QRect& area, qint64 at) {
    Look look{at};
    // Xwayland runs rootless on weston's one output: X's screen coordinates are the compositor's.
    const QRect inside = area.intersected(screen.rect());
    const QRgb splash = Colour::SplashFace.rgb();
    const QRgb list = Colour::BtnFace().rgb();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            look.Splash += pixel == splash ? 1 : 0;
            look.List += pixel == list ? 1 : 0;
        }
    }
    const double whole = static_cast<double>(area.width()) * area.height();
    look.Splash /= whole;
    look.List /= whole;
    return look;
}

// Of the list's face, nothing shows beside the controls when covered; about four fifths of its
// area when it is in view.
constexpr double CoveredShare = 0.01;
constexpr double InViewShare = 0.5;

bool splashCovers(const Look& look) {
    return look.Splash > InViewShare && look.List < CoveredShare;
}

bool listInView(const Look& look) {
    return look.List > InViewShare;
}

// A rectangle as the failure messages show it.
QByteArray rectangle(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toUtf8();
}

// Watches the list's place on the compositor's screen. A failed expectation names what the
// screen showed meanwhile and leaves the last picture beside the test's log, as the reason lies
// in the compositor's stacking, which the program cannot see.
class Watch {
public:
    explicit Watch(const QRect& area) : Area(area) { Since.start(); }

    // Looks until `holds` is true of one picture: the compositor shows a change some frames
    // after the program made it, later on a busy machine.
    bool AwaitLook(bool (*holds)(const Look&)) {
        return Await([this, holds] { return holds(Take()); });
    }

    // True when `holds` is true of every picture taken, one after another, during `period` ms
    // (of one picture when it is 0): a watch over what the compositor shows meanwhile.
    bool Keeps(bool (*holds)(const Look&), int period) {
        const qint64 end = Since.elapsed() + period;
        do {
            if (!holds(Take())) {
                return false;
            }
        } while (Since.elapsed() < end);
        return true;
    }

    // The looks so far; the last picture is kept beside the test's log.
    QByteArray Report() const {
        QString kept = QStringLiteral("none");
        const QString folder = qEnvironmentVariable("PLUHAR_TEST_OUTPUT");
        if (!folder.isEmpty() && !Last.isNull()) {
            kept = QDir(folder).filePath(QStringLiteral("wayland_session_last.png"));
            Last.save(kept);
        }
        // Consecutive looks alike are told once, with the time of the first and the last.
        const auto shares = [](const Look& look) {
            return QByteArray::number(look.Splash, 'f', 2) + "/" +
                   QByteArray::number(look.List, 'f', 2);
        };
        QByteArray text = "the list's place " + rectangle(Area) +
                          " showed (ms: title screen's share / list's share):";
        for (std::size_t first = 0; first < Looks.size();) {
            std::size_t last = first;
            while (last + 1 < Looks.size() && shares(Looks[last + 1]) == shares(Looks[first])) {
                ++last;
            }
            text += " " + QByteArray::number(Looks[first].At) + "-" +
                    QByteArray::number(Looks[last].At) + ": " + shares(Looks[first]) + ";";
            first = last + 1;
        }
        return text + " last picture: " + kept.toUtf8();
    }

private:
    const Look& Take() {
        Last = compositorScreen();
        Looks.push_back(lookAt(Last, Area, Since.elapsed()));
        return Looks.back();
    }

    QRect Area;
    QElapsedTimer Since;
    std::vector<Look> Looks;
    QImage Last;
};

// Long enough for the compositor to show a list raised once more.
constexpr int WatchedAfterActivation = 3'000; // ms
// The title screen's period, held while the compositor is watched however slow it is; the
// test ends it when it has seen what it needs.
constexpr int HeldSplashPeriod = 600'000; // ms

// What the X window manager (weston's) has told the X server about the program's windows, read
// over the program's own connection.
class XView {
public:
    XView() {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        Connection = x11 ? x11->connection() : nullptr;
        if (Connection) {
            Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
        }
    }

    // The window _NET_ACTIVE_WINDOW names, 0 for none.
    xcb_window_t Active() const {
        const std::vector<uint32_t> items = Items(Root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
        return items.size() == 1 ? items.front() : 0;
    }

    // Whether the window manager names `window` active and the toolkit has given it the keyboard.
    bool HasKeyboard(const QWidget* window) const {
        return Active() == window->winId() &&
               QGuiApplication::focusWindow() == window->windowHandle();
    }

    // The frame the window manager has put the viewable `window` in: the window, a child of the
    // root, that holds it, in root coordinates; nothing before the window manager has framed it.
    // weston draws it with a shadow round its border, of the same width on every side, so
    // centred by it is centred by the frame the pupil sees.
    std::optional<QRect> Frame(const QWidget* window) const {
        const auto id = static_cast<xcb_window_t>(window->winId());
        auto* attributes = xcb_get_window_attributes_reply(
            Connection, xcb_get_window_attributes(Connection, id), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        xcb_window_t frame = id;
        for (;;) {
            auto* tree =
                xcb_query_tree_reply(Connection, xcb_query_tree(Connection, frame), nullptr);
            const xcb_window_t parent = tree ? tree->parent : Root;
            std::free(tree);
            if (parent == Root) {
                break;
            }
            frame = parent;
        }
        auto* geometry =
            xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, frame), nullptr);
        std::optional<QRect> drawn;
        if (viewable && frame != id && geometry) {
            drawn = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                          geometry->height + 2 * geometry->border_width);
        }
        std::free(geometry);
        return drawn;
    }

    // Which of the program's windows `id` is, for a failure's message.
    static QByteArray Name(xcb_window_t id) {
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->internalWinId() == id) {
                return window->objectName().toUtf8() + (window->isVisible() ? "" : " (hidden)");
            }
        }
        return id == 0 ? "none" : "0x" + QByteArray::number(id, 16);
    }

    // The window manager's active window and the toolkit's keyboard, for a failure's message.
    QByteArray Report() const {
        const QWindow* focus = QGuiApplication::focusWindow();
        return "_NET_ACTIVE_WINDOW names " + Name(Active()) + ", the keyboard is in " +
               (focus ? Name(static_cast<xcb_window_t>(focus->winId())) : QByteArray("none"));
    }

private:
    std::vector<uint32_t> Items(xcb_window_t window, const char* name, xcb_atom_t type) const {
        const xcb_atom_t atom = XAtom(name);
        auto* reply = atom != XCB_ATOM_NONE
                          ? xcb_get_property_reply(
                                Connection,
                                xcb_get_property(Connection, 0, window, atom, type, 0, 16), nullptr)
                          : nullptr;
        std::vector<uint32_t> items;
        if (reply && reply->type == type && reply->format == 32) {
            const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            items.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return items;
    }

    xcb_connection_t* Connection = nullptr;
    xcb_window_t Root = 0;
};

// Presses `keys` (xdotool's names, one press and release each) on the keyboard weston reads,
// that of the X server it runs in, as the pupil presses them: weston hands them to the window
// it has focused, and Xwayland to its input focus. Whether xdotool ran.
bool pressKeys(const QStringList& keys) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"),
                       qEnvironmentVariable("PLUHAR_WESTON_KEYBOARD_DISPLAY"));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
    if (!Await([&tool] { return tool.state() == QProcess::NotRunning; })) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The message box titled `title` that `open` opens, answered as the pupil answers it: once the
// box has the keyboard, `whileOpen` runs, then Escape is pressed on weston's keyboard. Returns
// what went wrong, or "" when the box came, had the keyboard and went with the Escape key. A
// box that does not go is closed by the test, so that it fails instead of hanging.
QByteArray answerBoxWithEscape(const std::function<void()>& open, const QString& title,
                               const std::function<void()>& whileOpen) {
    QByteArray fault = "no message box came";
    const XView x;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        poll.stop();
        fault.clear();
        if (box->windowTitle() != title) {
            fault = "the box is titled " + box->windowTitle().toUtf8();
        } else if (!Await([&] { return x.HasKeyboard(box); })) {
            fault = "the box never had the keyboard: " + x.Report();
        } else if (whileOpen(), !pressKeys({QStringLiteral("Escape")})) {
            fault = "xdotool did not press Escape";
        } else if (!Await([box] { return !box->isVisible(); })) {
            fault = "Escape pressed on weston's keyboard did not close the box: " + x.Report();
        }
        if (box->isVisible()) {
            box->reject();
        }
    });
    poll.start(5);
    open();
    return fault;
}

// The "Error" box of a task's OK pressed with both boxes empty, answered with Escape.
QByteArray answerErrorBoxWithEscape(TZadForm* task, const std::function<void()>& whileOpen) {
    return answerBoxWithEscape([task] { PressOk(task, QString(), QString()); },
                               QStringLiteral("Error"), whileOpen);
}

// How weston frames a window and how the program places a box there. weston says a window's
// frame to nobody, before or after mapping, and keeps no move asked after the window was made:
// the box is made with the corner of the frame the program assumes (FrameAllowance, 8/31/8/8)
// where the frame should stand, and weston puts the corner of its own frame, 6/27/6/6, there.
// The box's frame then stands (8 + 8 - 6 - 6) / 2 = 2 px left of the centre and
// (31 + 8 - 27 - 6) / 2 = 3 px above it; any other place, weston's own included, is farther.
constexpr QMargins WestonFrame(6, 27, 6, 6);
constexpr int WestonOffCentre =
    std::max(
        FrameAllowance::Left + FrameAllowance::Right - WestonFrame.left() - WestonFrame.right(),
        FrameAllowance::Top + FrameAllowance::Bottom - WestonFrame.top() - WestonFrame.bottom()) /
    2;

// The ways a task window opens each kind of box.
enum class BoxKind { Error, NumberError, Information };

} // namespace

class WaylandSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), "not in a Wayland session");
        QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));
        QVERIFY2(!qEnvironmentVariableIsEmpty("PLUHAR_WESTON_KEYBOARD_DISPLAY"),
                 "no keyboard display: run it with in_weston.sh");
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(!compositorScreen().isNull(), "weston-screenshooter gave no picture");
    }

    void theTitleScreenCoversTheListUntilItsTimeIsUp() {
        ProgramRun run;
        Form3->Timer1->start(HeldSplashPeriod);
        ActivationCounter count;
        QVERIFY(QTest::qWaitForWindowExposed(Form2, WaitBound));
        QVERIFY(QTest::qWaitForWindowExposed(Form3, WaitBound));
        const QRect list = Form2->frameGeometry();
        QVERIFY(Form3->frameGeometry().contains(list));
        // Under load weston may map the list after the title screen, although the program
        // mapped it first, and activate it; the list's handler then brings the title screen
        // back once the form layer has judged that report.
        Watch screen(list);
        if (!screen.AwaitLook(splashCovers)) {
            QFAIL(screen.Report().constData());
        }
        // The platform's reports of start-up delivered, and the layer's requests settled.
        QVERIFY(SettleWindowSystem());
        AWAIT_VERIFY(!Form::RequestsPending());
        QVERIFY(SettleWindowSystem());
        if (!screen.Keeps(splashCovers, 0)) {
            QFAIL(screen.Report().constData());
        }
        const int listActivations = count[Form2];

        // The compositor puts the list in front and activates it, as on a click of the pupil's
        // (here the list is unmapped and mapped again, which weston answers the same way; the
        // list's handler runs on that activation). The handler brings the title screen back in
        // front of the list, where it stays, and the two windows do not take turns.
        Form2->QWidget::hide();
        Form2->QWidget::show();
        AWAIT_COMPARE(count[Form2], listActivations + 1);
        AWAIT_COMPARE(Form::LastFocused(), Form3);
        if (!screen.AwaitLook(splashCovers)) {
            QFAIL(screen.Report().constData());
        }
        if (!screen.Keeps(splashCovers, WatchedAfterActivation)) {
            QFAIL(screen.Report().constData());
        }
        QVERIFY(Form3->Timer1->isActive());
        QCOMPARE(count[Form2], listActivations + 1);
        QCOMPARE(Form::LastFocused(), Form3);
        QCOMPARE(QGuiApplication::focusWindow(), Form3->windowHandle());

        // Once the splash period is over the list is in view where it was measured, so the
        // rectangle checked above is the list's own, and the list is the active window.
        run.EndSplash();
        QVERIFY(!Form3->isVisible());
        if (!screen.AwaitLook(listInView)) {
            QFAIL(screen.Report().constData());
        }
        AWAIT_COMPARE(QGuiApplication::focusWindow(), Form2->windowHandle());
        QCOMPARE(Form::LastFocused(), Form2);
    }

    // When the title screen goes, weston gives the list the keyboard at once: it names the list
    // active, and an arrow key pressed on weston's keyboard checks the first task.
    void theListTakesTheKeyboardWhenTheTitleScreenGoes() {
        ProgramRun run;
        Form3->Timer1->start(HeldSplashPeriod);
        const XView x;
        QVERIFY(QTest::qWaitForWindowExposed(Form3, WaitBound));
        AWAIT_VERIFY2(x.HasKeyboard(Form3), x.Report().constData());
        QVERIFY(SettleWindowSystem());
        AWAIT_VERIFY(!Form::RequestsPending());

        QElapsedTimer sinceGone;
        sinceGone.start();
        run.EndSplash();
        QVERIFY(!Form3->isVisible());
        // The list is active once the window manager has answered the layer's own steps, with
        // no second attempt of the layer's: before its requests are forgotten.
        AWAIT_VERIFY2(x.HasKeyboard(Form2) || !Form::RequestsPending(), x.Report().constData());
        QVERIFY2(x.HasKeyboard(Form2), x.Report().constData());
        qInfo("the list had the keyboard %lld ms after the title screen went", sinceGone.elapsed());
        QCOMPARE(Form::LastFocused(), Form2);

        QVERIFY(pressKeys({QStringLiteral("Down")}));
        AWAIT_VERIFY2(Form2->RadioButton1->isChecked(), x.Report().constData());
    }

    void aMessageBoxStandsInTheMiddleOfTheScreen_data() {
        QTest::addColumn<BoxKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addRow("Error") << BoxKind::Error << QStringLiteral("Error");
        QTest::addRow("number error") << BoxKind::NumberError << ApplicationTitle;
        QTest::addRow("Information") << BoxKind::Information << QStringLiteral("Information");
    }

    // Each kind of box stands where it was placed: its frame, as weston draws it, in the middle
    // of the screen, as near as the frame weston keeps to itself allows.
    void aMessageBoxStandsInTheMiddleOfTheScreen() {
        QFETCH(BoxKind, kind);
        QFETCH(QString, title);
        ProgramRun run;
        run.EndSplash();
        TZadForm* task = run.OpenTask(1);
        const XView x;
        AWAIT_VERIFY2(x.HasKeyboard(task), x.Report().constData());
        const std::function<void()> open = [kind, task] {
            switch (kind) {
            case BoxKind::Error:
                return PressOk(task, QString(), QString());
            case BoxKind::NumberError:
                return PressOk(task, QStringLiteral("a"), QStringLiteral("1"));
            case BoxKind::Information:
                return ShowInformationDialog(task, QStringLiteral("Задание выполнено"));
            }
        };
        QByteArray placement = "the box never had a frame";
        bool centred = false;
        const QByteArray fault = answerBoxWithEscape(open, title, [&] {
            auto* box = QApplication::activeModalWidget();
            const QRect screen = box->screen()->geometry();
            // weston frames a window some time after mapping it, and places it then.
            centred = Await([&] {
                const std::optional<QRect> frame = x.Frame(box);
                if (frame) {
                    placement =
                        "frame " + rectangle(*frame) + " on the screen " + rectangle(screen);
                }
                return frame && OffCentre(*frame, screen) <= WestonOffCentre;
            });
        });
        QVERIFY2(fault.isEmpty(), fault.constData());
        QVERIFY2(centred, placement.constData());
    }

    // After an "Error" box closed with Escape, the keys the pupil presses go into the task
    // window's from and to boxes, and Enter makes the move.
    void afterAnErrorBoxTheKeysGoToTheTaskWindow() {
        ProgramRun run;
        run.EndSplash();
        TZadForm* task = run.OpenTask(1);
        const XView x;
        AWAIT_VERIFY2(x.HasKeyboard(task), x.Report().constData());
        const QByteArray fault = answerErrorBoxWithEscape(task, [] {});
        QVERIFY2(fault.isEmpty(), fault.constData());
        AWAIT_VERIFY2(x.HasKeyboard(task), x.Report().constData());
        QVERIFY(Form::LastFocused() == task);

        QStringList from;
        QStringList to;
        connect(task->Controls().Edit1, &QLineEdit::textChanged, this,
                [&from](const QString& text) { from << text; });
        connect(task->Controls().Edit2, &QLineEdit::textChanged, this,
                [&to](const QString& text) { to << text; });
        QVERIFY(pressKeys({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Return")}));
        AWAIT_VERIFY2(LogLines(task).size() == 1,
                      (x.Report() + ", from box: " + from.join('|').toUtf8() +
                       ", to box: " + to.join('|').toUtf8())
                          .constData());
        QCOMPARE(LogLines(task), QStringList{"1).   1 - 2"});
        QCOMPARE(from.value(0), QStringLiteral("1"));
        QCOMPARE(to.value(0), QStringLiteral("2"));
    }
};

// The platform is chosen as the program's entry chooses it.
PLUHAR_TEST_MAIN(WaylandSessionTest)
#include "wayland_session_test.moc"
