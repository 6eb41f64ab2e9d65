// SPDX-License-Identifier: MIT
// Driving the running program as a pupil does, for the window tests, the benchmarks and the
// tools: the program started as its entry starts it, a task opened, texts typed and OK pressed,
// message boxes answered, what the windows show read back, and the waits for the window system.
#pragma once

#include "entry.h"
#include "program.h"

#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace pluhar::harness {

// Call before the application is started: the offscreen platform unless another one is asked
// for.
void UseOffscreenPlatformByDefault();

// The program as its entry starts it (StartProgram): the eight windows, then the main window
// made visible.
class ProgramRun {
public:
    // Whether the start returns once the first frames are out (the title screen in front, the
    // list behind it painted, or held while the X server says that it is wholly covered, the
    // last task windows made), or at once, before any frame.
    enum class FirstFrames { Awaited, Pending };
    explicit ProgramRun(FirstFrames frames = FirstFrames::Awaited);
    // The title screen's timer fires at once, as after five seconds; returns once the list has
    // painted.
    void EndSplash();
    // Opens task `number` from the selection window as the pupil does; where a window manager
    // frames the windows, returns once it has framed the task window.
    static TZadForm* OpenTask(int number);

private:
    std::unique_ptr<Program> Windows;
};

// The one bound on every wait of the tests for the window system, a window manager, a
// compositor or a desktop tool, on a machine busy with the whole suite under a sanitizer. A
// condition that is met on time costs no wait; the bound only ends a wait that would hang.
constexpr int WaitBound = 20'000; // ms

// Runs the event loop until `condition` holds, the bound at most; whether it held.
bool Await(const std::function<bool()>& condition);
// QTRY_VERIFY, QTRY_VERIFY2 and QTRY_COMPARE with the one bound.
#define AWAIT_VERIFY(expression) QTRY_VERIFY_WITH_TIMEOUT(expression, ::pluhar::harness::WaitBound)
#define AWAIT_VERIFY2(expression, message)                                                         \
    QTRY_VERIFY2_WITH_TIMEOUT(expression, message, ::pluhar::harness::WaitBound)
#define AWAIT_COMPARE(actual, expected)                                                            \
    QTRY_COMPARE_WITH_TIMEOUT(actual, expected, ::pluhar::harness::WaitBound)

// Returns once every report that the window system had sent when it was called has arrived and
// been handled, with whatever those reports' handlers started for the next turn of the event
// loop: on X, once the X server has echoed a property change of the test's own, which it sends
// after everything it sent before, and once a paste from another program has gone in. False if
// the echo never came. The form layer may not have judged them yet: this is for a test that
// plays the platform's reports one after another while the layer still holds its requests.
bool DeliverReports();

// As DeliverReports, and then until the form layer is quiet (Form::Quiet): it has judged every
// report and none of its requests is pending, so that what a test reads is the state that
// stands, not one the layer may yet change; whatever the layer did meanwhile is settled in
// turn. False if the echo never came or the layer never grew quiet.
bool SettleWindowSystem();

// As SettleWindowSystem, once the window manager has handled every message that the test and
// the program sent it before: on X, once it has answered a question of a frame for a window of
// the test's own (_NET_REQUEST_FRAME_EXTENTS), which it answers in order with the rest.
bool SettleWindowManager();
// The window manager's maximise of `window`, or its restore, asked from outside the program as
// a pager or a double click on the title bar asks it (a _NET_WM_STATE message to the root
// window); nothing off X.
void AskMaximised(QWidget* window, bool maximised);
// As AskMaximised, for the window manager's full screen.
void AskFullScreen(QWidget* window, bool fullScreen);

// The window manager's activation of `window`, asked from outside the program as a taskbar or
// the window switcher asks it (a _NET_ACTIVE_WINDOW message from a pager); nothing off X.
void ActivateFromOutside(QWidget* window);

// Whether a press at the screen point `global` would go to `window`: on X, whether the X
// server has the window itself on top there, which it may not have yet while a window manager
// draws its frame coming back from its icon.
bool TopmostAt(const QWidget* window, QPoint global);

// The frame that holds `window` as the X server has it now (the window manager's window among
// the root's children), in root coordinates; nothing off X or where nothing frames the window.
std::optional<QRect> FrameOnTheXServer(const QWidget* window);
// Whether the X server stacks `upper`, with whatever frames it, above `lower`, in one look at
// the root's children; nothing off X or where either is not on the X server.
std::optional<bool> StandsAbove(const QWidget* upper, const QWidget* lower);

// Where each top-level window's frame stood on the X server when the window was first exposed
// in a frame that holds it whole, that is when the pupil first saw it, from its making on: a
// window moved after that has jumped on the screen. Off X it records nothing.
class FirstExposures {
public:
    FirstExposures();
    ~FirstExposures();
    FirstExposures(const FirstExposures&) = delete;
    FirstExposures& operator=(const FirstExposures&) = delete;
    // The frame at the window's first exposure, if it has been exposed framed.
    std::optional<QRect> Of(const QWidget* window) const;

private:
    struct Filter;
    std::unique_ptr<Filter> Watching;
};

// Whether the tests run under a window manager that tells the frames it draws, some time after
// the windows are shown: as the program itself asks (WindowManagerTellsFrames).
bool WindowManagerRuns();
// The X atom called `name` on the toolkit's connection to the X server; 0 (none) elsewhere.
std::uint32_t XAtom(const char* name);
// Runs an X tool (xdotool, xprop …) on the test's display to its end under the one bound (one
// that hangs is killed); what it printed, or nothing where it could not run or failed.
std::optional<QString> RunXTool(const QString& tool, const QStringList& arguments);
// How far the centre of `frame` lies from the centre of `area`, in pixels on the farther axis;
// half a pixel of an odd difference counts as none.
int OffCentre(const QRect& frame, const QRect& area);
// Whether the window system has drawn a frame around `window`.
bool Framed(const QWidget* window);
// Waits until `window` is shown and, where a window manager runs, framed.
bool AwaitFrame(QWidget* window);
// Waits until `window` is on the screen, framed where a window manager runs, and has the
// keyboard, as the pupil has it before typing; asks for the keyboard once it is framed.
bool ReadyForInput(QWidget* window);

// Puts the texts into the from and to boxes, as a paste does: each change moves the focus on.
void EnterTexts(TZadForm* task, const QString& from, const QString& to);
// The texts into the two boxes, then a click on OK.
void PressOk(TZadForm* task, const QString& from, const QString& to);

// The lines of the task window's log, top to bottom.
QStringList LogLines(const TZadForm* task);

// Counts the runs of each form's activation handler.
class ActivationCounter : public QObject {
public:
    ActivationCounter();
    int operator[](const Form* form) const;

private:
    std::map<const Form*, int> Counts;
};

// Waits for the next message box and closes it, remembering what it showed. Create it before
// the action that opens the box; a box that never comes leaves Seen false, so the test fails
// instead of hanging.
class BoxCloser : public QObject {
public:
    enum class Way { OkButton, CancelButton, EnterKey, EscapeKey, CloseBox };

    explicit BoxCloser(Way way = Way::OkButton, std::function<void()> whileOpen = {});

    bool Seen = false;
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    bool ApplicationModal = false;
    // Where a window manager places the box: whether to wait until its frame stands centred,
    // which the box can know only where a window opened it. Set before the box opens.
    bool AwaitCentre = true;
    bool Centred = false; // on the screen, not over the window that opened it
    QString Placement;    // where the box's frame was against its screen, for a failure

private:
    void Poll();
    QTimer Timer;
    Way CloseWay;
    std::function<void()> WhileOpen;
};

// Answers every message box with its OK button as soon as it is on the screen, for as long as
// it lives, as a pupil who reads nothing.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer();
    int Answered = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Sends each character as a key press to whatever control of `form` has the focus; "\n" is
// the Enter key.
void Type(Form* form, const QString& keys);

// Where the keyboard focus of `form` is.
QWidget* FocusOf(const Form* form);

} // namespace pluhar::harness

// A window test's main: the application started as the program's entry starts it, on the
// platform the test's environment asks for, then the tests of `TestObject` run in it.
#define PLUHAR_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char* argv[]) {                                                             \
        const std::unique_ptr<QApplication> application = ::pluhar::StartApplication(argc, argv);  \
        if (!application) {                                                                        \
            return 1;                                                                              \
        }                                                                                          \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
