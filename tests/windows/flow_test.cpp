// SPDX-License-Identifier: MIT
// The traffic between the windows: start-up, the title screen, choosing and leaving a task,
// the activation rule, placement and the window frames.
#include "entry.h"
#include "harness.h"
#include "look.h"
#include "messages.h"
#include "window_manager.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

// Counts the turns of the event loop from the moment both the X server's press on `form` and
// the platform's report of its activation have arrived until the form's handler runs.
class TurnsToHandler final : public QObject, public NativeListener {
public:
    explicit TurnsToHandler(Form* form)
        : NativeListener([this](const NativeEvent& event) { return Heard(event); }), Watched(form) {
        form->installEventFilter(this);
        connect(form, &Form::Activated, this, [this] {
            if (!HandlerRan) {
                HandlerRan = true;
                TurnsAtHandler = Counting ? Turns : -1;
            }
        });
    }
    bool HandlerRan = false;
    int TurnsAtHandler = -1; // -1: the handler ran before the press and the report were both in

private:
    bool Heard(const NativeEvent& event) {
        if (event.What == NativeEvent::Kind::Press && event.Window == Watched->winId()) {
            Pressed = true;
            StartCounting();
        }
        return false;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == Watched && event->type() == QEvent::ActivationChange &&
            Watched->isActiveWindow()) {
            Reported = true;
            StartCounting();
        }
        return false;
    }
    void StartCounting() {
        if (Pressed && Reported && !Counting) {
            Counting = true;
            QTimer::singleShot(0, this, &TurnsToHandler::Turn);
        }
    }
    void Turn() {
        ++Turns;
        if (!HandlerRan) {
            QTimer::singleShot(0, this, &TurnsToHandler::Turn);
        }
    }

    Form* Watched;
    bool Pressed = false;
    bool Reported = false;
    bool Counting = false;
    int Turns = 0;
};

// Counts the times the platform makes `window` the active window.
class WindowActivations final : public QObject {
public:
    explicit WindowActivations(QWidget* window) { window->installEventFilter(this); }
    int Count = 0;

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ActivationChange &&
            static_cast<QWidget*>(watched)->isActiveWindow()) {
            ++Count;
        }
        return false;
    }
};

QString number(int value) {
    return QString::number(value);
}

// Whether the screen shows, left of the title screen's frame, the list's client area as the list
// paints it.
bool listShownLeftOfTheTitleScreen() {
    const QPoint origin = Form2->mapToGlobal(QPoint(0, 0));
    const int right = Form3->frameGeometry().left() - 1;
    if (right - origin.x() < 50) {
        return false;
    }
    const QRect strip(origin, QPoint(right, origin.y() + Form2->height() - 1));
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, strip.x(), strip.y(), strip.width(), strip.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage painted = Form2->grab(QRect(QPoint(0, 0), strip.size()))
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
    return shown == painted;
}

} // namespace

class FlowTest : public QObject {
    Q_OBJECT

private slots:

    void startUpShowsTheSplashOverTheSelectionWindow() {
        ProgramRun run;
        QCOMPARE(Form::MainForm(), Form2);
        QVERIFY(Form2->isVisible());
        QVERIFY(Form3->isVisible());
        QCOMPARE(Form::LastFocused(), Form3);
        QVERIFY(Form3->Timer1->isActive());
        QCOMPARE(Form3->Timer1->interval(), 5000);
        for (int number = 1; number <= TaskCount; ++number) {
            QVERIFY(!ZadWindow(number)->isVisible());
        }
        // Both are centred and the splash is the larger, so it covers the list completely.
        const QRect splash(Form3->pos(), Form3->outerSize());
        const QRect list(Form2->pos(), Form2->outerSize());
        QVERIFY(splash.contains(list));
    }

    void thePlatformsLateReportsOfStartUpRunNoHandlerAgain() {
        Program windows;
        ActivationCounter count;
        Form2->MakeVisible();
        QCOMPARE(count[Form2], 1);
        QCOMPARE(count[Form3], 1);
        // The platform confirms both activations later, the list's first.
        QVERIFY(QTest::qWaitForWindowActive(Form3, WaitBound));
        QVERIFY(SettleWindowSystem());
        QCOMPARE(count[Form2], 1);
        QCOMPARE(count[Form3], 1);
        QCOMPARE(Form::LastFocused(), Form3);
    }

    void aWindowManagersLateGrantOfTheListRunsNoHandler() {
        ProgramRun run;
        ActivationCounter count;
        // openbox grants the requests of start-up out of order: the list, the splash, the list
        // again, the splash last.
        QVERIFY(QTest::qWaitForWindowActive(Form3, WaitBound));
        Form2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form2, WaitBound));
        // In, but not judged: the layer still holds its requests when the next grant comes.
        QVERIFY(DeliverReports());
        Form3->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form3, WaitBound));
        // Until the layer has settled or forgotten its requests, and judged what it held back.
        AWAIT_VERIFY(!Form::RequestsPending());
        QVERIFY(SettleWindowSystem());
        QCOMPARE(count[Form2], 0);
        QCOMPARE(count[Form3], 0);
        QCOMPARE(Form::LastFocused(), Form3);
    }

    void activatingTheListDuringTheSplashBringsTheSplashBack() {
        ProgramRun run;
        ActivationCounter count;
        // The pupil clicks the list beside the splash: the platform activates it.
        QVERIFY(QTest::qWaitForWindowActive(Form3, WaitBound));
        Form2->activateWindow();
        AWAIT_COMPARE(count[Form2], 1);
        AWAIT_COMPARE(Form::LastFocused(), Form3);
        QCOMPARE(count[Form3], 1);
        QVERIFY(Form3->isVisible());
    }

    // The pupil drags the title screen aside and clicks the list: the press says that the
    // list's activation is the pupil's own, so its handler runs at the next turn of the event
    // loop after the press and the report have arrived, not after a quiet time or once the
    // layer's requests have expired; it brings the title screen back where the pupil put it.
    void aClickOnTheListRunsItsHandlerAtTheNextTurn() {
        if (!WindowManagerRuns()) {
            QSKIP("the pupil's presses come through the X server");
        }
        ProgramRun run;
        QVERIFY(AwaitFrame(Form2));
        QVERIFY(AwaitFrame(Form3));
        QVERIFY(QTest::qWaitForWindowActive(Form3, WaitBound));
        const QRect list = Form2->frameGeometry();
        const QPoint click(list.left() + 20, list.center().y());
        QVERIFY(RunXTool("xdotool", {"windowmove", "--sync", number(Form3->winId()),
                                     number(click.x() + 20), number(Form3->y())}));
        AWAIT_VERIFY(!Form3->frameGeometry().contains(click));
        QVERIFY(SettleWindowSystem());
        ActivationCounter count;
        TurnsToHandler turns(Form2);
        QVERIFY(RunXTool("xdotool", {"mousemove", "--sync", number(click.x()), number(click.y()),
                                     "click", "1"}));
        AWAIT_COMPARE(count[Form2], 1);
        // One turn for the layer's zero-time settling, one for the order in which the event
        // loop serves timers and posted calls.
        QVERIFY2(turns.TurnsAtHandler >= 0 && turns.TurnsAtHandler <= 2,
                 qPrintable(QStringLiteral("the handler ran %1 turns after the click's reports")
                                .arg(turns.TurnsAtHandler)));
        AWAIT_COMPARE(Form::LastFocused(), Form3);
        QVERIFY(!Form3->frameGeometry().contains(click));
    }

    // The list comes forward as the title screen goes, and its handler brings the title screen
    // back at once; the window manager is not asked for the list, which the title screen is to
    // cover again before anyone sees it.
    void closingTheSplashDuringItsPeriodMakesItReappear() {
        ProgramRun run;
        QVERIFY(DeliverReports()); // the activations of start-up in
        ActivationCounter count;
        WindowActivations list(Form2);
        Form3->close(); // the keyboard's close-window command
        QVERIFY(Form3->isVisible());
        QCOMPARE(Form::LastFocused(), Form3);
        QCOMPARE(count[Form2], 1);
        QCOMPARE(count[Form3], 1);
        QVERIFY(Form3->Timer1->isActive());
        QVERIFY(SettleWindowSystem());
        QVERIFY(Form3->isVisible());
        QCOMPARE(Form::LastFocused(), Form3);
        QCOMPARE(count[Form2], 1);
        QCOMPARE(count[Form3], 1);
        // Offscreen a window becomes active only when it is shown or asked for; a window
        // manager gives the list the keyboard itself as the title screen goes.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            QCOMPARE(list.Count, 0);
        }
    }

    void theTimerHidesTheSplashForGood() {
        ProgramRun run;
        ActivationCounter count;
        // The real timer, five seconds after the windows were made.
        AWAIT_VERIFY(!Form3->isVisible());
        QVERIFY(!Form3->Timer1->isActive());
        QCOMPARE(count[Form2], 1);
        QCOMPARE(count[Form3], 0);
        QCOMPARE(Form::LastFocused(), Form2);
        // Nothing shows it again: not the list's next activation, not a close of a task.
        run.OpenTask(1);
        QTest::mouseClick(Zad1->Controls().Button2, Qt::LeftButton);
        QCOMPARE(count[Form2], 2);
        QVERIFY(!Form3->isVisible());
    }

    void theTimerDisablesItselfBeforeClosing() {
        ProgramRun run;
        bool enabledWhileClosing = true;
        QObject::connect(Form2, &Form::Activated, Form2,
                         [&] { enabledWhileClosing = Form3->Timer1->isActive(); });
        Form3->Timer1->setInterval(1);
        AWAIT_VERIFY(!Form3->isVisible());
        QVERIFY(!enabledWhileClosing);
    }

    // The list waits for the title screen's first frame before it paints; a title screen gone
    // before painting one leaves the list to paint at once, not a second later.
    void aTitleScreenGoneBeforeItsFirstFrameLetsTheListPaint() {
        ProgramRun run(ProgramRun::FirstFrames::Pending);
        QVERIFY(!Form2->updatesEnabled());
        run.EndSplash();
        QVERIFY(SettleWindowSystem());
        QVERIFY(Form2->updatesEnabled());
    }

    // Wholly behind the title screen, where the X server says so, the list holds its paint and
    // has no image on the screen in the first seconds; once the pupil moves the title screen
    // aside, the part that shows is the list as it paints. Elsewhere nothing tells a window
    // that it is covered, and the list paints after the title screen's first frame.
    void theListPaintsOnceAnyOfItShows() {
        ProgramRun run;
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QVERIFY(Form2->Memo1);
            QVERIFY(!ListPaintHeldWhileCovered());
            return;
        }
        // The title screen stands for as long as the test takes.
        Form3->Timer1->start(WaitBound * 2);
        QVERIFY(AwaitFrame(Form2));
        QVERIFY(AwaitFrame(Form3));
        QVERIFY(SettleWindowManager());
        QVERIFY(ListPaintHeldWhileCovered());
        QVERIFY(!Form2->Memo1);
        const QRect list = Form2->frameGeometry();
        QVERIFY(RunXTool("xdotool", {"windowmove", "--sync", number(Form3->winId()),
                                     number(list.left() + 200), number(Form3->y())}));
        AWAIT_VERIFY(Form2->Memo1 != nullptr);
        QVERIFY(!ListPaintHeldWhileCovered());
        AWAIT_VERIFY(listShownLeftOfTheTitleScreen());
        QVERIFY(Form3->isVisible());
    }

    void choosingATaskOpensItsWindowAndHidesTheList_data() {
        QTest::addColumn<int>("number");
        for (int number = 1; number <= TaskCount; ++number) {
            QTest::addRow("task %d", number) << number;
        }
    }

    void choosingATaskOpensItsWindowAndHidesTheList() {
        QFETCH(int, number);
        ProgramRun run;
        run.EndSplash();
        ActivationCounter count;
        TZadForm* task = ZadWindow(number);
        bool listVisibleDuringActivation = false;
        QObject::connect(task, &Form::Activated, task,
                         [&] { listVisibleDuringActivation = Form2->isVisible(); });

        run.OpenTask(number);

        QCOMPARE(count[task], 1);
        QVERIFY(listVisibleDuringActivation); // activated inside the call, before the hide
        QVERIFY(task->isVisible());
        QVERIFY(!Form2->isVisible());
        QCOMPARE(Form::LastFocused(), task);
        QCOMPARE(count[Form2], 0);
        for (int other = 1; other <= TaskCount; ++other) {
            QCOMPARE(ZadWindow(other)->isVisible(), other == number);
        }
    }

    void choosingWithNoTaskCheckedDoesNothing() {
        ProgramRun run;
        run.EndSplash();
        ActivationCounter count;
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        QTest::keyClick(Form2->Button1, Qt::Key_Return);
        QTest::keyClick(Form2->Button1, Qt::Key_Space);
        QVERIFY(Form2->isVisible());
        for (int number = 1; number <= TaskCount; ++number) {
            QVERIFY(!ZadWindow(number)->isVisible());
            QCOMPARE(count[ZadWindow(number)], 0);
        }
        QCOMPARE(count[Form2], 0);
    }

    void theBackButtonActivatesTheListOnce() {
        ProgramRun run;
        run.EndSplash();
        TZadForm* task = run.OpenTask(4);
        ActivationCounter count;
        QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
        QCOMPARE(count[Form2], 1);
        QVERIFY(Form2->isVisible());
        QVERIFY(!task->isVisible());
        QCOMPARE(Form::LastFocused(), Form2);
        QVERIFY(Form2->RadioButton4->isChecked());
        // Reopening the task runs its activation again.
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        QCOMPARE(count[task], 1);
        QVERIFY(task->isVisible());
    }

    void closingATaskWindowThroughTheWindowSystemReturnsToTheList() {
        ProgramRun run;
        run.EndSplash();
        TZadForm* task = run.OpenTask(2);
        ActivationCounter count;
        task->close(); // as the keyboard's close-window command does
        QCOMPARE(count[Form2], 1);
        QVERIFY(Form2->isVisible());
        QVERIFY(!task->isVisible());
    }

    void closingTheListEndsTheProgramWithCodeZero_data() {
        QTest::addColumn<int>("openTask");
        QTest::addRow("from the list") << 0;
        QTest::addRow("while a task window is open") << 3;
    }

    void closingTheListEndsTheProgramWithCodeZero() {
        QFETCH(int, openTask);
        ProgramRun run;
        run.EndSplash();
        if (openTask) {
            run.OpenTask(openTask);
        }
        ActivationCounter count;
        QTimer::singleShot(0, Form2, [] { Form2->close(); });
        QCOMPARE(QApplication::exec(), 0);
        // The program has ended: no handler runs any more.
        Form2->Show();
        if (openTask) {
            QTest::mouseClick(ZadWindow(openTask)->Controls().Button2, Qt::LeftButton);
        }
        QCOMPARE(count[Form2], 0);
    }

    void aMessageBoxDoesNotActivateItsWindowAgain() {
        ProgramRun run;
        run.EndSplash();
        TZadForm* task = run.OpenTask(5);
        ActivationCounter count;
        BoxCloser box;
        ShowErrorDialog(task, QStringLiteral("test"));
        QVERIFY(box.Seen);
        // What the closed box left to the platform to report, reported and judged.
        QVERIFY(SettleWindowSystem());
        QCOMPARE(count[task], 0);
        QCOMPARE(Form::LastFocused(), task);
    }

    // The pupil comes back by the window switcher or the taskbar, long after the layer's own
    // request for the task window has been answered or has expired: nothing of the layer's
    // tells that return from the pupil's move to another form, yet it must not reset the task.
    void comingBackFromAnotherProgramActivatesNothing() {
        ProgramRun run;
        run.EndSplash();
        TZadForm* task = run.OpenTask(6);
        QVERIFY(QTest::qWaitForWindowActive(task, WaitBound));
        QVERIFY(SettleWindowSystem());
        ActivationCounter count;

        QWidget otherProgram;
        otherProgram.show();
        otherProgram.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&otherProgram, WaitBound));
        task->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(task, WaitBound));
        QVERIFY(SettleWindowSystem());
        QCOMPARE(count[task], 0);
    }

    // The pupil minimises the program and, long after the layer's requests have gone, brings
    // it back from the taskbar.
    void restoringTheMinimisedProgramActivatesNothing() {
        ProgramRun run;
        run.EndSplash();
        QVERIFY(QTest::qWaitForWindowActive(Form2, WaitBound));
        ActivationCounter count;
        Form2->showMinimized();
        // The desktop gives the keyboard to another window; offscreen nothing takes it, so a
        // window of the desktop's takes it here.
        QWidget desktop;
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            desktop.show();
            desktop.activateWindow();
        } else {
            // A window manager takes the window down a moment later; restoring it earlier
            // would be undone.
            AWAIT_VERIFY(!Form2->windowHandle()->isExposed());
        }
        QVERIFY(SettleWindowSystem());
        QVERIFY(!Form2->isActiveWindow());
        Form2->showNormal();
        Form2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form2, WaitBound));
        QVERIFY(SettleWindowSystem());
        QCOMPARE(count[Form2], 0);
    }

    void centredPosition_data() {
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QRect>("desktop");
        QTest::addColumn<QPoint>("expected");
        QTest::addRow("even") << QSize(698, 538) << QRect(0, 0, 1920, 1080) << QPoint(611, 271);
        QTest::addRow("odd differences halve down")
            << QSize(699, 570) << QRect(0, 0, 1920, 1080) << QPoint(610, 255);
        QTest::addRow("larger than the desktop")
            << QSize(701, 595) << QRect(0, 0, 640, 480) << QPoint(0, 0);
        QTest::addRow("desktop of two screens")
            << QSize(701, 595) << QRect(0, 0, 3840, 1080) << QPoint(1569, 242);
        QTest::addRow("desktop left of the origin")
            << QSize(701, 595) << QRect(-1920, 0, 3840, 1080) << QPoint(0, 242);
    }

    void centredPosition() {
        QFETCH(QSize, outer);
        QFETCH(QRect, desktop);
        QFETCH(QPoint, expected);
        QCOMPARE(CentredPosition(outer, desktop), expected);
    }

    void firstShowingIsCentredLaterOnesKeepTheMovedPlace() {
        ProgramRun run;
        run.EndSplash();
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        // Centred by the frame the window manager said it draws, or the assumed one.
        const auto centred = [&](const Form* form) {
            return CentredPosition(form->size().grownBy(form->PlacementFrame()), desktop);
        };
        // The toolkit hears of a window's place in more than one report as a window manager
        // takes the window in, and may hold it at the frame's corner for a moment in between:
        // where the reports settle is what counts.
        QVERIFY(!WindowManagerRuns() || AwaitFrame(Form2));
        AWAIT_COMPARE(Form2->pos(), centred(Form2));
        TZadForm* task = run.OpenTask(1);
        AWAIT_COMPARE(task->pos(), centred(task));
        task->move(40, 50);
        QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
        Form2->move(70, 20);
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        AWAIT_COMPARE(task->pos(), QPoint(40, 50));
        QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
        AWAIT_COMPARE(Form2->pos(), QPoint(70, 20));
    }

    void framesCaptionsAndTitleButtons() {
        ProgramRun run;
        struct Expected {
            Form* Window;
            QString Caption;
            QSize Outer;
            bool SystemMenu;
        };
        const QString task = QStringLiteral("Выполнение задания");
        const Expected windows[] = {
            {Form2, QStringLiteral("Выберите задание"), {699, 570}, true},
            {Form3, QStringLiteral("Исполнитель \"Плюхарь\""), {701, 595}, false},
            {Zad1, task, {698, 538}, false},
            {Zad2, task, {698, 538}, false},
            {Zad3, task, {698, 538}, false},
            {Zad4, task, {698, 538}, false},
            {Zad5, task, {698, 538}, false},
            {Zad6, task, {698, 538}, false},
        };
        QCOMPARE(ApplicationTitle.size(), 21);
        for (const Expected& expected : windows) {
            Form* window = expected.Window;
            QCOMPARE(window->windowTitle(), expected.Caption);
            QCOMPARE(window->outerSize(), expected.Outer);
            QCOMPARE(window->client()->size(), FrameAllowance::clientFor(expected.Outer));
            const Qt::WindowFlags flags = window->windowFlags();
            QCOMPARE(flags.testFlag(Qt::WindowSystemMenuHint), expected.SystemMenu);
            QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), expected.SystemMenu);
            QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), expected.SystemMenu);
            QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        }
    }

    void aSmallerWindowScrollsAndKeepsItsControlsInPlace() {
        ProgramRun run;
        run.EndSplash();
        const QRect before = Form2->Button1->geometry();
        auto* scroll = Form2->findChild<QScrollArea*>(QStringLiteral("ClientScroll"));
        QVERIFY(scroll);
        // A window manager grants each new size a moment later, after what it still reports
        // of the size before.
        Form2->resize(300, 200);
        AWAIT_VERIFY(scroll->horizontalScrollBar()->isVisible());
        AWAIT_VERIFY(scroll->verticalScrollBar()->isVisible());
        QCOMPARE(Form2->Button1->geometry(), before);
        Form2->resize(1000, 800);
        AWAIT_COMPARE(Form2->size(), QSize(1000, 800));
        AWAIT_VERIFY(!scroll->verticalScrollBar()->isVisible());
        QCOMPARE(Form2->Button1->geometry(), before);
        QCOMPARE(Form2->client()->size(), FrameAllowance::clientFor({699, 570}));
    }
};

PLUHAR_TEST_MAIN(FlowTest)
#include "flow_test.moc"
