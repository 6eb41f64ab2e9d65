// SPDX-License-Identifier: MIT
// The form layer against a real desktop: the title screen's full time, windows and boxes
// centred by the frame the window manager draws, the title screen off the taskbar, maximised
// windows and minimised boxes coming back as the pupil needs them. Run on the offscreen
// platform and on an X server with openbox; what needs a window manager is skipped without.
#include "harness.h"
#include "look.h"
#include "messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <array>
#include <optional>
#include <utility>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

QRect available() {
    return QGuiApplication::primaryScreen()->availableVirtualGeometry();
}

QString windowId(const QWidget* window) {
    return QString::number(window->winId());
}

// Which window the pupil maximises before leaving it and coming back to it.
enum class Maximised { TaskWindow, List, ListFullScreen };

} // namespace

Q_DECLARE_METATYPE(Maximised)

class WindowLayerTest : public QObject {
    Q_OBJECT

private slots:
    // The title screen stands its full five seconds, counted from the moment it is made.
    void theTitleScreenNeverLeavesEarly() {
        QElapsedTimer sinceMade;
        sinceMade.start();
        ProgramRun run;
        qint64 leftAfter = -1;
        QObject::connect(Form3->Timer1, &QTimer::timeout, Form3,
                         [&] { leftAfter = sinceMade.elapsed(); });
        QCOMPARE(Form3->Timer1->timerType(), Qt::PreciseTimer);
        QTRY_VERIFY_WITH_TIMEOUT(!Form3->isVisible(), 5000 + WaitBound);
        QVERIFY2(leftAfter >= 5000, qPrintable(QString::number(leftAfter)));
    }

    // Every window's frame, and a box's, stands in the middle of the desktop within a pixel, from
    // the moment it is first seen.
    void windowsAndBoxesAreCentredByTheirRealFrame() {
        if (!WindowManagerRuns()) {
            QSKIP("no window manager draws frames here");
        }
        const FirstExposures exposures;
        ProgramRun run;
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        // The toolkit hears of a frame in more than one report (the window manager's own
        // configure notice follows the X server's), and for a moment may place the window
        // after the first of them alone; what counts is where the reports settle. Centred from
        // the first exposure on: the window manager has not framed it elsewhere first.
        const auto centred = [&exposures](QWidget* window, const QRect& area) {
            const bool settled = Await([&] {
                return Framed(window) && OffCentre(window->frameGeometry(), area) <= 1 &&
                       exposures.Of(window);
            });
            const std::optional<QRect> first = exposures.Of(window);
            QString place;
            QDebug(&place) << window->objectName() << "first" << first.value_or(QRect()) << "now"
                           << window->frameGeometry() << window->geometry() << "in" << area;
            return std::pair(settled && first && OffCentre(*first, area) <= 1, place);
        };
        for (QWidget* window : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3)}) {
            QVERIFY(AwaitFrame(window));
            const auto [isCentred, place] = centred(window, desktop);
            QVERIFY2(isCentred, qPrintable(place));
        }
        run.EndSplash();
        TZadForm* task = run.OpenTask(2);
        const auto [taskCentred, taskPlace] = centred(task, desktop);
        QVERIFY2(taskCentred, qPrintable(taskPlace));
        std::pair<bool, QString> box{false, QString()};
        BoxCloser closer(BoxCloser::Way::OkButton, [&] {
            auto* shown = qobject_cast<QWidget*>(QApplication::activeModalWidget());
            box = centred(shown, shown->screen()->availableGeometry());
        });
        PressOk(task, QString(), QString());
        QVERIFY(closer.Seen);
        QVERIFY2(box.first, qPrintable(box.second));
    }

    // The pupil activates the list through the taskbar or the window switcher while the title
    // screen stands: the title screen never stands below the list on the X server, not even
    // for a moment, takes the activation back, and once its time is up the list is the
    // program's window as ever.
    void theTitleScreenStaysInFrontOfTheListActivatedFromOutside() {
        if (!WindowManagerRuns()) {
            QSKIP("only a window manager activates a window from outside the program");
        }
        ProgramRun run;
        QVERIFY(AwaitFrame(Form3));
        AWAIT_VERIFY(Form3->isActiveWindow() && !Form::RequestsPending());
        int listEntered = 0;
        QObject::connect(Form2, &Form::Activated, Form2, [&listEntered] { ++listEntered; });
        int looks = 0;
        QString below;
        const auto look = [&] {
            ++looks;
            const std::optional<bool> above = StandsAbove(Form3, Form2);
            if (above != true && below.isEmpty()) {
                below = QStringLiteral("look %1: the title screen %2")
                            .arg(looks)
                            .arg(above ? QStringLiteral("below the list")
                                       : QStringLiteral("not on the X server"));
            }
        };
        ActivateFromOutside(Form2);
        const bool takenBack = Await([&] {
            look();
            return listEntered > 0 && Form3->isActiveWindow() && !Form::RequestsPending();
        });
        // And once the window system has told all it had to of the title screen's return.
        QVERIFY(SettleWindowSystem());
        look();
        QVERIFY2(below.isEmpty(), qPrintable(below));
        QVERIFY2(takenBack,
                 qPrintable(QStringLiteral("the list entered %1 times").arg(listEntered)));
        QVERIFY2(Form3->Timer1->isActive(), "the title screen's time was up before the test was");
        run.EndSplash();
        AWAIT_VERIFY(Form2->isActiveWindow());
        QVERIFY(!Form3->isVisible());
    }

    // During the splash period the title screen and the list are two windows on the screen:
    // only the list has a taskbar entry and a place in the window switcher.
    void theTitleScreenSkipsTheTaskbar() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("the taskbar hints are X's");
        }
        ProgramRun run;
        QVERIFY(QTest::qWaitForWindowExposed(Form3, WaitBound));
        const QString states =
            RunXTool("xprop", {"-id", windowId(Form3), "_NET_WM_STATE"}).value_or(QString());
        QVERIFY2(states.contains("_NET_WM_STATE_SKIP_TASKBAR"), qPrintable(states));
        QVERIFY2(states.contains("_NET_WM_STATE_SKIP_PAGER"), qPrintable(states));
        const QString listStates =
            RunXTool("xprop", {"-id", windowId(Form2), "_NET_WM_STATE"}).value_or(QString());
        QVERIFY2(!listStates.contains("SKIP_TASKBAR"), qPrintable(listStates));
    }

    // A form hidden before the window manager framed it (the title screen gone in the turn it
    // came), shown again, comes back framed, centred by its frame, and stays where it is
    // through another hiding and showing.
    void aFormHiddenBeforeItsFrameCameComesBackFramedInPlace() {
        if (!WindowManagerRuns()) {
            QSKIP("no window manager draws frames here");
        }
        ProgramRun run;
        run.EndSplash();
        // Once the window system has told all it had to of the title screen's short showing.
        QVERIFY(SettleWindowSystem());
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        const auto place = [] {
            QString text;
            QDebug(&text) << Form3->frameGeometry() << Form3->geometry()
                          << Form3->windowHandle()->frameMargins();
            return text;
        };
        // The window manager may withdraw the frame of the first showing only now: the form
        // counts as back once it stands framed and centred.
        const auto framedInPlace = [&] {
            return Form3->isVisible() && Framed(Form3) &&
                   OffCentre(Form3->frameGeometry(), desktop) <= 1;
        };
        Form3->Show();
        QVERIFY2(Await(framedInPlace), qPrintable(place()));
        const QRect client = Form3->geometry();
        Form3->Hide();
        Form3->Show();
        QVERIFY2(Await(framedInPlace), qPrintable(place()));
        QCOMPARE(Form3->geometry(), client);
    }

    // A window maximised by the window manager, left and opened again, and then restored by
    // the window manager comes back at the place it had before the maximise, with its whole
    // frame on the screen all the way: the task window maximised, "<=", "Выбор", restore; the
    // list maximised (and made full screen), a task chosen, "<=", restore.
    void aMaximisedWindowComesBackAtItsPlace_data() {
        QTest::addColumn<Maximised>("which");
        QTest::newRow("task window, <= and Выбор") << Maximised::TaskWindow;
        QTest::newRow("list, a task chosen and <=") << Maximised::List;
        QTest::newRow("list maximised, then full screen, a task chosen and <=")
            << Maximised::ListFullScreen;
    }
    void aMaximisedWindowComesBackAtItsPlace() {
        QFETCH(Maximised, which);
        ProgramRun run;
        run.EndSplash();
        TZadForm* task = run.OpenTask(1);
        QWidget* window = task;
        // Each press, and the window it brings up in place of the other.
        struct Press {
            QAbstractButton* Button;
            QWidget* Up;
            QWidget* Down;
        };
        std::array<Press, 2> leaveAndReturn{
            {{task->Controls().Button2, Form2, task}, {Form2->Button1, task, Form2}}};
        if (which != Maximised::TaskWindow) {
            QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
            QVERIFY(AwaitFrame(Form2));
            window = Form2;
            std::swap(leaveAndReturn[0], leaveAndReturn[1]);
        }
        window->move(100, 100);
        AWAIT_COMPARE(window->frameGeometry().topLeft(), QPoint(100, 100));
        const QRect normal = window->frameGeometry();
        // The client's place is what the X server holds; the toolkit's idea of the frame may
        // lag behind a change of the window manager's decoration.
        const QRect normalClient = window->geometry();
        const QMargins frame = window->windowHandle()->frameMargins();
        const auto onScreen = [&] {
            return available().contains(window->geometry().marginsAdded(frame));
        };
        // Where no window manager runs, the platform changes the window's state itself.
        const auto ask = [window](Qt::WindowState state) {
            if (!WindowManagerRuns()) {
                window->setWindowState(state);
            } else if (state == Qt::WindowFullScreen) {
                AskFullScreen(window, true);
            } else {
                AskMaximised(window, state == Qt::WindowMaximized);
            }
        };
        const auto place = [&] {
            QString text;
            QDebug(&text) << window->geometry() << "maximised" << window->isMaximized() << "before"
                          << normalClient << "in" << available();
            return text;
        };
        ask(Qt::WindowMaximized);
        // As a pupil's presses come, each once the window system has done with the last.
        AWAIT_VERIFY(window->isMaximized() && window->width() > normal.width() &&
                     window->frameGeometry().topLeft() == available().topLeft());
        if (which == Maximised::ListFullScreen) {
            // The window manager makes the maximised window full screen instead (openbox holds
            // the two states at once neither way round).
            ask(Qt::WindowFullScreen);
            AWAIT_VERIFY(window->isFullScreen() && window->frameGeometry().topLeft() == QPoint());
        }
        for (const Press& press : leaveAndReturn) {
            QTest::mouseClick(press.Button, Qt::LeftButton);
            QVERIFY(AwaitFrame(press.Up));
            AWAIT_VERIFY(!press.Down->windowHandle()->isExposed());
        }
        // Whatever the window came back as, the window manager has said so: its state agrees
        // with its size.
        AWAIT_VERIFY(window->isMaximized() == (window->width() > normal.width()));
        // It came back unmaximised, where it stood before the maximise.
        QVERIFY(SettleWindowManager());
        QVERIFY2(!window->isMaximized() && window->geometry() == normalClient, qPrintable(place()));
        ask(Qt::WindowNoState);
        (void)Await([&] { return !window->isMaximized() && window->geometry() == normalClient; });
        QVERIFY2(onScreen(), qPrintable(place()));
        QVERIFY2(!window->isMaximized() && window->geometry() == normalClient, qPrintable(place()));
    }

    // A box that the window manager minimises all the same comes back, restored, at the
    // pupil's next press on the window that opened it: the program never waits behind a box
    // nobody sees.
    void aMinimisedBoxComesBackAtTheNextPress() {
        if (!WindowManagerRuns()) {
            QSKIP("only a window manager minimises");
        }
        ProgramRun run;
        run.EndSplash();
        TZadForm* task = run.OpenTask(1);
        QMessageBox* seen = nullptr;
        bool cameBack = false;
        BoxCloser closer(BoxCloser::Way::OkButton, [&] {
            seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(AwaitFrame(seen));
            // The window manager minimises only a window it has taken in, which it may not
            // have yet when the toolkit has heard of the frame it will draw.
            QVERIFY(SettleWindowManager());
            RunXTool("xdotool", {"windowminimize", windowId(seen)});
            QVERIFY(SettleWindowManager());
            if (!seen->isMinimized()) {
                // The window manager kept to the box's hints: it stays in front.
                cameBack = seen->windowHandle()->isExposed();
                return;
            }
            // The pupil clicks into the task window, blocked by the box nobody sees.
            const QPoint inside = task->geometry().center();
            RunXTool("xdotool", {"mousemove", QString::number(inside.x()),
                                 QString::number(inside.y()), "click", "1"});
            cameBack = QTest::qWaitFor(
                [&] {
                    return seen->windowHandle()->isExposed() && !seen->isMinimized() &&
                           seen->isActiveWindow();
                },
                WaitBound);
        });
        PressOk(task, QString(), QString());
        QVERIFY(closer.Seen);
        QVERIFY(cameBack);
        // The keyboard is back with the task window, which takes input again.
        QTRY_VERIFY_WITH_TIMEOUT(task->isActiveWindow(), WaitBound);
        QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
        QVERIFY(Form2->isVisible());
    }

    // A box laid out once more after it is on the screen is centred for its last size.
    void aBoxLaidOutAgainStaysCentred() {
        int offBy = -1;
        BoxCloser closer(BoxCloser::Way::OkButton, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (WindowManagerRuns()) {
                (void)AwaitFrame(box);
            }
            const int before = box->height();
            box->setText(box->text() + QStringLiteral("\nеще одна строка\nи ещё одна"));
            (void)QTest::qWaitFor([&] { return box->height() > before; }, WaitBound);
            const auto centred = [box] {
                return OffCentre(box->frameGeometry(), box->screen()->availableGeometry());
            };
            (void)QTest::qWaitFor([&] { return centred() <= 1; },
                                  WindowManagerRuns() ? WaitBound : 0);
            offBy = centred();
        });
        ShowErrorDialog(nullptr, QStringLiteral("Пожалуйста, введите числа"));
        QVERIFY(closer.Seen);
        QVERIFY2(offBy >= 0 && offBy <= 1, qPrintable(QString::number(offBy)));
    }
};

PLUHAR_TEST_MAIN(WindowLayerTest)
#include "window_layer_test.moc"
