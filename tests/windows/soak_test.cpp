// SPDX-License-Identifier: MIT
// A seeded monkey over the whole program: tens of thousands of random keys, clicks, closes and
// box answers, delivered as the window system delivers them, with the program's guarantees
// checked after every one.
#include "desktop.h"
#include "harness.h"
#include "look.h"
#include "session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <utility>
#include <vector>

using namespace pluhar;
using namespace pluhar::harness;
using namespace pluhar::test;

namespace {

// What a soak run does; the environment can replay another seed or stop at a given event.
struct SoakSettings {
    std::uint32_t Seed = 20260415;
    int Events = 20000;
    int WindowManagerActions = 200;
    bool Trace = false; // every event on the log (run with -maxwarnings 0 to see them all)

    static SoakSettings FromEnvironment() {
        SoakSettings settings;
        bool ok = false;
        const auto seed = qEnvironmentVariable("PLUHAR_SOAK_SEED").toUInt(&ok, 0);
        if (ok) {
            settings.Seed = seed;
        }
        const int events = qEnvironmentVariableIntValue("PLUHAR_SOAK_EVENTS", &ok);
        if (ok && events > 0) {
            settings.Events = events;
        }
        const int actions = qEnvironmentVariableIntValue("PLUHAR_SOAK_WM_ACTIONS", &ok);
        if (ok && actions > 0) {
            settings.WindowManagerActions = actions;
        }
        settings.Trace = qEnvironmentVariableIntValue("PLUHAR_SOAK_TRACE") != 0;
        return settings;
    }
};

// The monkey's events. Characters are typed as text; the named keys are pressed.
enum class Kind {
    VesselNumber,
    Digit,
    Letter,
    Sign,
    Blank,
    Tab,
    Enter,
    Space,
    Escape,
    Backspace,
    Click,
    Close,
    SplashTimer,
    MiddleClick,
    DropText,
    PasteEmpty,
    PasteNonText
};

// Where the keyboard focus is decides how likely each kind of event is. In a task window it
// also matters how tidy the pupil of the run is: a tidy one types digits and presses Enter,
// so that tasks get played to their verdicts; an untidy one types anything, and a text that is
// no number keeps coming back, since only a Tab into a box selects it for retyping. A task
// that has its verdict is soon left.
enum class Where { List, Task, TidyTask, FinishedTask, Box, TitleScreen };
constexpr std::size_t WhereCount = 6;

struct EventKind {
    Kind Which;
    const char* Name;
    // Chances in each place of Where, in its order; 0 for events the monkey schedules itself.
    std::array<int, WhereCount> Weights;
    const char16_t* Characters; // what a typed kind chooses from
    Qt::Key Key;                // what a pressed kind presses
};

// A pupil clicks about in the list, types and presses in a task window and answers a box
// soon; digits 1 to 3 come more often than other digits, so that commands sometimes make
// sense even from an untidy pupil. Closes are rare, since closing the list ends the run. Blanks
// include the no-break space, which is no blank to the move rule.
//
// The mouse's other button and the clipboard: a middle click pastes X's selection where there
// is one; text is dropped from another program; Ctrl+V pastes from a clipboard that holds
// nothing (no format at all, as X hands over when nothing is copied anywhere) or only an image
// or html. A tidy pupil does none of these while playing.
constexpr std::array<EventKind, 17> EventKinds{{
    {Kind::VesselNumber, "vessel number", {0, 0, 300, 0, 0, 0}, u"123", Qt::Key_unknown},
    {Kind::Digit,
     "digit",
     {60, 380, 80, 100, 40, 40},
     u"1111111222222233333330456789",
     Qt::Key_unknown},
    {Kind::Letter, "letter", {10, 8, 0, 10, 10, 10}, u"aAfxXzдяЖ", Qt::Key_unknown},
    {Kind::Sign, "sign", {5, 4, 0, 5, 5, 5}, u"+-$.", Qt::Key_unknown},
    {Kind::Blank, "blank", {5, 5, 0, 5, 10, 5}, u" \u00a0", Qt::Key_unknown},
    {Kind::Tab, "tab", {40, 15, 10, 30, 30, 10}, nullptr, Qt::Key_Tab},
    {Kind::Enter, "enter", {80, 130, 150, 50, 60, 20}, nullptr, Qt::Key_Return},
    {Kind::Space, "space", {60, 25, 0, 20, 60, 10}, nullptr, Qt::Key_Space},
    {Kind::Escape, "escape", {10, 20, 10, 20, 60, 10}, nullptr, Qt::Key_Escape},
    {Kind::Backspace, "backspace", {5, 40, 5, 10, 5, 5}, nullptr, Qt::Key_Backspace},
    {Kind::Click, "click", {250, 100, 60, 100, 100, 50}, nullptr, Qt::Key_unknown},
    {Kind::Close, "close", {2, 3, 1, 20, 30, 3}, nullptr, Qt::Key_unknown},
    {Kind::SplashTimer, "splash timer", {}, nullptr, Qt::Key_unknown},
    {Kind::MiddleClick, "middle click", {30, 15, 0, 15, 10, 5}, nullptr, Qt::Key_unknown},
    {Kind::DropText, "drop", {15, 10, 0, 10, 5, 5}, u"1231 x", Qt::Key_unknown},
    {Kind::PasteEmpty, "paste of nothing", {5, 8, 0, 5, 5, 3}, nullptr, Qt::Key_V},
    {Kind::PasteNonText, "paste of no text", {5, 8, 0, 5, 5, 3}, nullptr, Qt::Key_V},
}};

const EventKind& kindRow(Kind kind) {
    return EventKinds.at(static_cast<std::size_t>(kind));
}

// The title screen is ended at a seeded event within this many events of each start.
constexpr std::uint32_t LongestSplash = 60;
// Events kept for the report of a failure.
constexpr std::size_t RecentEvents = 12;
// After the monkey closes the selection window the program must end within this many turns
// of the event loop.
constexpr int EndPatience = 100;
// Events that answer what stands open at the end of the soak, before the program is closed.
constexpr int WindDownLimit = 50;

QString describe(const TZadState& state) {
    return QStringLiteral("amounts %1 %2 %3, counted %4, left %5, from %6 to %7")
        .arg(state.Amount[0])
        .arg(state.Amount[1])
        .arg(state.Amount[2])
        .arg(state.MoveCount)
        .arg(state.MovesLeft)
        .arg(state.FromNo)
        .arg(state.ToNo);
}

// Where a window stands in AllForms(), which the activation counts follow; past the end for
// any other window.
std::size_t formIndex(const Form* window) {
    const std::array<Form*, 8> forms = AllForms();
    return static_cast<std::size_t>(std::find(forms.begin(), forms.end(), window) - forms.begin());
}

std::vector<QMessageBox*> openBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

// The visible windows in a fixed order, the program's forms first: the toolkit lists its
// windows in the order of their addresses, which would make a seed choose differently from
// one run to the next.
std::vector<QWidget*> visibleWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowHandle()) {
            windows.push_back(window);
        }
    }
    std::ranges::sort(windows, {}, [](const QWidget* window) {
        return formIndex(qobject_cast<const Form*>(window));
    });
    return windows;
}

// How often a click aims at a control, by its name or its kind, against 1 for the labels,
// shapes and others; the first row that fits counts. A pupil clicks into the input boxes and
// on the option buttons more than anywhere; the back button, which ends the task, is clicked
// no more often than a label, so that tasks get played to their verdicts.
struct ClickAim {
    const char* NameOrClass;
    std::uint32_t Weight;
};
constexpr std::array<ClickAim, 5> ClickAims{{
    {"Button2", 1},
    {"QLineEdit", 10},
    {"QRadioButton", 6},
    {"QPushButton", 3},
    {"QAbstractScrollArea", 2},
}};

std::uint32_t clickWeight(const QWidget* control) {
    for (const ClickAim& aim : ClickAims) {
        if (control->objectName() == QLatin1String(aim.NameOrClass) ||
            control->inherits(aim.NameOrClass)) {
            return aim.Weight;
        }
    }
    return 1;
}

// The controls a click can aim at: the children of a form's client area, a box's buttons and
// texts.
std::vector<QWidget*> controlsOf(QWidget* window) {
    std::vector<QWidget*> controls;
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        for (QAbstractButton* button : box->buttons()) {
            controls.push_back(button);
        }
        for (QLabel* label : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            controls.push_back(label);
        }
    } else if (auto* form = qobject_cast<Form*>(window)) {
        for (QWidget* child : form->client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            controls.push_back(child);
        }
    }
    std::erase_if(controls, [window](QWidget* control) {
        return !control->isVisibleTo(window) || control->size().isEmpty();
    });
    return controls;
}

QString nameOf(const QObject* object) {
    // A window system window stands for its widget.
    if (const auto* window = qobject_cast<const QWindow*>(object)) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window) {
                object = widget;
            }
        }
    }
    if (!object) {
        return QStringLiteral("nothing");
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(object);
        button && object->objectName().isEmpty()) {
        return button->text().remove(QLatin1Char('&'));
    }
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

// What the program was last seen showing, to compare each new sight with.
struct TaskSeen {
    // The task window's session: its state, its verdict and whether the counter has gone.
    std::optional<TZadSession> Session;
    QString From;
    QString To;
    QString Line;
    QStringList Log;
    QString Grade;
};

struct ProgramSeen {
    std::array<TaskSeen, TaskCount> Tasks;
    bool Splash = true;
    Form* InUse = nullptr; // after the title screen, the one window in use
    bool Chosen = false;   // an option button has been checked
    QPointer<QMessageBox> Box;
    QPointer<QMessageBox> CheckedBox; // the open box whose kind and text have been checked
};

// Drives the program with seeded random events and checks it after each one.
//
// Every input goes through QTest's QWindow functions, the window system's path, so a modal box
// blocks the windows behind it as it blocks a pupil; input sent straight to a widget would
// reach windows that no pupil can reach while a box is open. The monkey runs from posted
// steps, each posting the next before it acts, so that it goes on inside the loop of a box
// that its event opens.
class Monkey : public QObject {
public:
    explicit Monkey(const SoakSettings& settings) : Settings(settings), Random(settings.Seed) {}

    bool WantsAnotherRun() const { return Failure.isEmpty() && Sent < Settings.Events; }
    const QString& FailureText() const { return Failure; }
    int EventsSent() const { return Sent; }

    void BeginRun(ProgramRun& run);
    void EndRun(int exitCode);
    void PrintSummary() const;

private:
    enum class Moment { Settled, AfterEvent };

    std::uint32_t Below(std::uint32_t bound) { return Random() % bound; }
    void Post();
    void Step(std::uint64_t generation);
    Kind Perform();
    Kind PickKind();
    Where FocusIsIn() const;
    void PressKey(const EventKind& kind);
    struct Aim {
        QWidget* Window;
        QPoint At;
    };
    std::optional<Aim> AimAtAControl(Kind kind, const QString& what);
    void Click(Kind kind, Qt::MouseButton button);
    void Drop();
    void Paste(Kind kind);
    void CloseAWindow();
    Kind WindDown();
    void Record(Kind kind, QObject* target, const QString& what);
    void Fail(const QString& what);

    void Observe(Moment moment, std::optional<Kind> event);
    void CheckWindows(Moment moment);
    void CheckTask(int number);
    void CheckSelection();
    void CheckBox();
    void Remember();

    SoakSettings Settings;
    std::mt19937 Random;
    ProgramRun* Run = nullptr;
    std::uint64_t Generation = 0; // steps posted in an earlier run find it changed and stop
    std::size_t Depth = 0;        // events being delivered, one inside the other
    int Sent = 0;
    int RunEvents = 0;
    std::uint32_t SplashLength = 0;
    bool TidyRun = false;
    bool ExpectEnd = false;
    int EndWait = 0;
    int WindDownEvents = 0;
    QString Failure;
    std::deque<QString> Recent;
    // What the latest event acted on: the focused control for a key, the control under the
    // pointer for a click, the window for a close.
    Kind LastKind = Kind::SplashTimer;
    QPointer<QObject> LastTarget;
    std::uint64_t Digest = 14695981039346656037ULL;

    ProgramSeen Seen;
    std::array<int, 8> Activations{}; // since the last sight, by the order of AllForms()
    // The list's first statement as it was made: the list makes its statement boxes at its
    // first paint, which it holds while the title screen covers it wholly.
    std::optional<QString> SelectionStatement;
    std::array<QString, TaskCount> TaskStatements;

    // What the summary reports.
    std::array<int, EventKinds.size()> KindCounts{};
    std::array<int, EventKinds.size()> AnsweredBy{};
    int KeysWithoutFocusWindow = 0;
    int Runs = 0;
    std::array<int, 2> RunsByTidiness{};   // untidy, tidy
    std::array<int, 2> EventsByTidiness{}; // untidy, tidy
    int TasksOpened = 0;
    int CountedMoves = 0;
    std::map<QString, int> Verdicts;
    std::map<QString, int> BoxesSeen;
};

void Monkey::BeginRun(ProgramRun& run) {
    Run = &run;
    ++Runs;
    ++Generation;
    RunEvents = 0;
    ExpectEnd = false;
    EndWait = 0;
    // The title screen's timer would end it by the wall clock; the monkey ends it at a seeded
    // event instead, the way the timer's handler does, so that a seed replays exactly.
    Form3->Timer1->setInterval(std::chrono::hours(24));
    SplashLength = Below(LongestSplash);
    TidyRun = Below(2) == 0;
    ++RunsByTidiness[TidyRun ? 1 : 0];
    if (Settings.Trace) {
        qInfo().noquote() << QStringLiteral("run %1 starts, %2 pupil, title screen for %3 events")
                                 .arg(Runs)
                                 .arg(TidyRun ? QStringLiteral("tidy") : QStringLiteral("untidy"))
                                 .arg(SplashLength);
    }
    const std::array<Form*, 8> forms = AllForms();
    for (std::size_t index = 0; index < forms.size(); ++index) {
        connect(forms[index], &Form::Activated, this, [this, index] { ++Activations[index]; });
    }
    Activations.fill(0);
    Seen = ProgramSeen{};
    Remember();
    SelectionStatement.reset();
    for (int number = 1; number <= TaskCount; ++number) {
        TaskStatements[number - 1] = ZadWindow(number)->Controls().Memo1->toPlainText();
    }
    Post();
}

void Monkey::EndRun(int exitCode) {
    if (exitCode != 0 && Failure.isEmpty()) {
        Fail(QStringLiteral("the program ended with code %1").arg(exitCode));
    }
    if (!ExpectEnd && Failure.isEmpty()) {
        Fail(QStringLiteral("the program ended without its selection window being closed"));
    }
    Run = nullptr;
    ++Generation;
}

void Monkey::Post() {
    QMetaObject::invokeMethod(
        this, [this, generation = Generation] { Step(generation); }, Qt::QueuedConnection);
}

void Monkey::Step(std::uint64_t generation) {
    if (generation != Generation) {
        return;
    }
    // QTest's key and mouse functions let the event loop run after each event; a step that
    // comes up there belongs after that event, not inside it. Inside a message box's own loop
    // (one level per open box) the monkey goes on: that is where the box gets answered.
    if (Depth != openBoxes().size()) {
        Post();
        return;
    }
    if (ExpectEnd) {
        if (++EndWait > EndPatience) {
            Fail(QStringLiteral("closing the selection window did not end the program"));
            QCoreApplication::exit(1);
            return;
        }
        Post();
        return;
    }
    // The platform's late reports of activation arrive before the next input, as they do
    // between a pupil's keystrokes.
    QCoreApplication::processEvents();
    Observe(Moment::Settled, std::nullopt);
    // Posted before the event, so that it runs inside the box's loop if the event opens one.
    Post();
    ++Depth;
    const Kind kind = Perform();
    --Depth;
    Observe(Moment::AfterEvent, kind);
}

Kind Monkey::Perform() {
    if (!Failure.isEmpty() || Sent >= Settings.Events) {
        return WindDown();
    }
    ++Sent;
    ++RunEvents;
    ++EventsByTidiness[TidyRun ? 1 : 0];
    if (Seen.Splash && static_cast<std::uint32_t>(RunEvents) > SplashLength) {
        Run->EndSplash();
        Record(Kind::SplashTimer, Form3->Timer1, QString());
        return Kind::SplashTimer;
    }
    const Kind kind = PickKind();
    const EventKind& row = kindRow(kind);
    switch (kind) {
    case Kind::Click:
        Click(kind, Qt::LeftButton);
        break;
    case Kind::MiddleClick:
        Click(kind, Qt::MiddleButton);
        break;
    case Kind::DropText:
        Drop();
        break;
    case Kind::PasteEmpty:
    case Kind::PasteNonText:
        Paste(kind);
        break;
    case Kind::Close:
        CloseAWindow();
        break;
    default:
        PressKey(row);
        break;
    }
    return kind;
}

Kind Monkey::PickKind() {
    const auto where = static_cast<std::size_t>(FocusIsIn());
    int total = 0;
    for (const EventKind& row : EventKinds) {
        total += row.Weights[where];
    }
    int pick = static_cast<int>(Below(static_cast<std::uint32_t>(total)));
    for (const EventKind& row : EventKinds) {
        if (pick < row.Weights[where]) {
            return row.Which;
        }
        pick -= row.Weights[where];
    }
    return Kind::Click;
}

Where Monkey::FocusIsIn() const {
    const QWindow* focus = QGuiApplication::focusWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowHandle() != focus || !focus) {
            continue;
        }
        if (qobject_cast<QMessageBox*>(window)) {
            return Where::Box;
        }
        if (auto* task = qobject_cast<TZadForm*>(window)) {
            if (!task->Controls().Button1->isEnabled()) {
                return Where::FinishedTask;
            }
            return TidyRun ? Where::TidyTask : Where::Task;
        }
        if (window == Form3) {
            return Where::TitleScreen;
        }
    }
    return Where::List;
}

// Keys go to the window that has the keyboard focus, as a real keyboard types; the window
// system then blocks what a modal box blocks.
void Monkey::PressKey(const EventKind& kind) {
    QString typed;
    Qt::Key key = kind.Key;
    if (kind.Characters) {
        const QString characters = QString::fromUtf16(kind.Characters);
        typed = characters.at(Below(static_cast<std::uint32_t>(characters.size())));
        // Keys without a code of their own carry their character's capital, as the platforms
        // report them.
        key = static_cast<Qt::Key>(typed.at(0).toUpper().unicode());
    }
    QWindow* window = QGuiApplication::focusWindow();
    if (!window || !window->isVisible()) {
        ++KeysWithoutFocusWindow;
        Record(kind.Which, nullptr, QStringLiteral("%1 to no window").arg(typed));
        return;
    }
    const QString target = nameOf(window) + QLatin1Char('/') + nameOf(window->focusObject());
    Record(kind.Which, window->focusObject(),
           typed.isEmpty() ? QStringLiteral("to %1").arg(target)
                           : QStringLiteral("'%1' to %2").arg(typed, target));
    if (kind.Characters) {
        QTest::sendKeyEvent(QTest::Click, window, key, typed, Qt::NoModifier);
    } else {
        QTest::keyClick(window, key);
    }
}

// Somewhere on a control of a visible window, for a click or a drop; recorded as `kind`.
std::optional<Monkey::Aim> Monkey::AimAtAControl(Kind kind, const QString& what) {
    const std::vector<QWidget*> windows = visibleWindows();
    if (windows.empty()) {
        Record(kind, nullptr, what + QStringLiteral("on no window"));
        return std::nullopt;
    }
    QWidget* window = windows[Below(static_cast<std::uint32_t>(windows.size()))];
    const std::vector<QWidget*> controls = controlsOf(window);
    if (controls.empty()) {
        Record(kind, nullptr, what + QStringLiteral("on %1 with no controls").arg(nameOf(window)));
        return std::nullopt;
    }
    std::uint32_t total = 0;
    for (const QWidget* candidate : controls) {
        total += clickWeight(candidate);
    }
    std::uint32_t pick = Below(total);
    QWidget* control = controls.back();
    for (QWidget* candidate : controls) {
        if (pick < clickWeight(candidate)) {
            control = candidate;
            break;
        }
        pick -= clickWeight(candidate);
    }
    // One draw after the other: the order of a call's arguments differs between compilers.
    const auto x = static_cast<int>(Below(static_cast<std::uint32_t>(control->width())));
    const auto y = static_cast<int>(Below(static_cast<std::uint32_t>(control->height())));
    const QPoint inside(x, y);
    QPoint at = control->mapTo(window, inside);
    at.setX(std::clamp(at.x(), 0, window->width() - 1));
    at.setY(std::clamp(at.y(), 0, window->height() - 1));
    Record(kind, window->childAt(at),
           what + QStringLiteral("%1/%2 at %3,%4")
                      .arg(nameOf(window), nameOf(control))
                      .arg(at.x())
                      .arg(at.y()));
    return Aim{window, at};
}

// A click somewhere on a control of a visible window, through the window system: a window
// that a modal box blocks gets nothing, and a window clicked into becomes the active one.
void Monkey::Click(Kind kind, Qt::MouseButton button) {
    const std::optional<Aim> aim = AimAtAControl(kind, QString());
    if (!aim) {
        return;
    }
    QWidget* window = aim->Window;
    QWidget* modal = QApplication::activeModalWidget();
    const bool blocked = modal && modal != window;
    if (!blocked && QGuiApplication::focusWindow() != window->windowHandle()) {
        window->windowHandle()->requestActivate();
    }
    QTest::mouseClick(window->windowHandle(), button, {}, aim->At);
}

// A word or two dragged from another program and let go over a control. The monkey lets go
// only over windows that no box blocks, as a pupil cannot reach the others either.
void Monkey::Drop() {
    const QString characters = QString::fromUtf16(kindRow(Kind::DropText).Characters);
    QString dropped;
    for (std::uint32_t length = 1 + Below(3); length > 0; --length) {
        dropped += characters.at(Below(static_cast<std::uint32_t>(characters.size())));
    }
    const std::optional<Aim> aim =
        AimAtAControl(Kind::DropText, QStringLiteral("'%1' ").arg(dropped));
    QWidget* modal = QApplication::activeModalWidget();
    if (!aim || (modal && modal != aim->Window)) {
        return;
    }
    QMimeData data;
    data.setText(dropped);
    DropOnto(aim->Window, aim->At, &data);
}

// Ctrl+V to the window with the keyboard focus, from a clipboard that holds data without any
// format, or only an image or html.
void Monkey::Paste(Kind kind) {
    auto* data = new QMimeData;
    if (kind == Kind::PasteNonText) {
        if (Below(2) == 0) {
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(Qt::blue);
            data->setImageData(image);
        } else {
            data->setHtml(QStringLiteral("<b>2</b>"));
        }
    }
    QGuiApplication::clipboard()->setMimeData(data);
    QWindow* window = QGuiApplication::focusWindow();
    if (!window || !window->isVisible()) {
        ++KeysWithoutFocusWindow;
        Record(kind, nullptr, QStringLiteral("to no window"));
        return;
    }
    Record(kind, window->focusObject(),
           QStringLiteral("to %1/%2").arg(nameOf(window), nameOf(window->focusObject())));
    QTest::keyClick(window, kindRow(kind).Key, Qt::ControlModifier);
}

// A close through the window system (the keyboard's close-window command, a close box).
// QWindow::close lets the close through even to a window a modal box blocks, since it counts
// as the program's own request; a pupil cannot close a blocked window, so only the windows
// that no box blocks are chosen.
void Monkey::CloseAWindow() {
    std::vector<QWidget*> windows = visibleWindows();
    QWidget* modal = QApplication::activeModalWidget();
    std::erase_if(windows, [modal](QWidget* window) { return modal && window != modal; });
    if (windows.empty()) {
        Record(Kind::Close, nullptr, QStringLiteral("no window"));
        return;
    }
    QWidget* window = windows[Below(static_cast<std::uint32_t>(windows.size()))];
    Record(Kind::Close, window, nameOf(window));
    ExpectEnd = window == Form2;
    window->windowHandle()->close();
}

// The soak is over or has failed: answer what stands open, then close the selection window.
Kind Monkey::WindDown() {
    ++WindDownEvents;
    if (WindDownEvents > WindDownLimit) {
        Fail(QStringLiteral("the program could not be closed at the end"));
        QCoreApplication::exit(1);
        return Kind::Close;
    }
    if (const std::vector<QMessageBox*> boxes = openBoxes(); !boxes.empty()) {
        Record(Kind::Escape, boxes.front(),
               QStringLiteral("to %1 at the end").arg(nameOf(boxes.front())));
        QTest::keyClick(boxes.front()->windowHandle(), Qt::Key_Escape);
        return Kind::Escape;
    }
    Record(Kind::Close, Form2, QStringLiteral("Form2 at the end"));
    ExpectEnd = true;
    Form2->windowHandle()->close();
    return Kind::Close;
}

void Monkey::Record(Kind kind, QObject* target, const QString& what) {
    ++KindCounts[static_cast<std::size_t>(kind)];
    LastKind = kind;
    LastTarget = target;
    const QString line =
        QStringLiteral("#%1 %2 %3").arg(Sent).arg(QString::fromLatin1(kindRow(kind).Name), what);
    for (QChar character : line) {
        Digest = (Digest ^ character.unicode()) * 1099511628211ULL;
    }
    Recent.push_back(line);
    if (Recent.size() > RecentEvents) {
        Recent.pop_front();
    }
    if (Settings.Trace) {
        qInfo().noquote() << line;
    }
}

void Monkey::Fail(const QString& what) {
    if (!Failure.isEmpty()) {
        return;
    }
    QStringList recent(Recent.begin(), Recent.end());
    Failure = QStringLiteral("soak failed with seed %1 at event %2 of %3: %4\n"
                             "last events:\n  %5\n"
                             "replay: PLUHAR_SOAK_SEED=%1 PLUHAR_SOAK_EVENTS=%2 "
                             "PLUHAR_SOAK_TRACE=1 soak_test -maxwarnings 0")
                  .arg(Settings.Seed)
                  .arg(Sent)
                  .arg(Settings.Events)
                  .arg(what, recent.join(QStringLiteral("\n  ")));
    qWarning().noquote() << Failure;
}

void Monkey::Observe(Moment moment, std::optional<Kind> event) {
    if (!Failure.isEmpty() || ExpectEnd) {
        return;
    }
    CheckWindows(moment);
    for (int number = 1; number <= TaskCount; ++number) {
        CheckTask(number);
    }
    CheckSelection();
    CheckBox();
    if (Seen.Box && openBoxes().empty() && event) {
        ++AnsweredBy[static_cast<std::size_t>(*event)];
    }
    for (int number = 1; number <= TaskCount; ++number) {
        const TZadState& state = ZadWindow(number)->State();
        for (std::int32_t value : {state.Amount[0], state.Amount[1], state.Amount[2],
                                   state.MoveCount, state.FromNo, state.ToNo}) {
            Digest = (Digest ^ static_cast<std::uint32_t>(value)) * 1099511628211ULL;
        }
    }
    Remember();
}

void Monkey::CheckWindows(Moment moment) {
    const bool splash = Form3->Timer1->isActive();
    if (splash && !Seen.Splash) {
        return Fail(QStringLiteral("the title screen's timer runs again"));
    }
    std::vector<Form*> inUse;
    for (Form* window : AllForms()) {
        if (window != Form3 && window->isVisible()) {
            inUse.push_back(window);
        }
    }
    const std::size_t boxes = openBoxes().size();
    if (splash) {
        // The title screen stands in front of the list; no task can be reached yet. When the
        // platform's reports have settled, the title screen has taken the activation back.
        if (!Form3->isVisible() || inUse.size() != 1 || inUse.front() != Form2 || boxes > 0) {
            return Fail(QStringLiteral("during the title screen the windows are not the list "
                                       "under the title screen"));
        }
        if (moment == Moment::Settled && Form::LastFocused() != Form3) {
            return Fail(QStringLiteral("during the title screen %1 is the last focused window")
                            .arg(nameOf(Form::LastFocused())));
        }
    } else {
        if (Form3->isVisible()) {
            return Fail(QStringLiteral("the title screen shows after its timer has fired"));
        }
        if (inUse.size() != 1) {
            QStringList names;
            for (Form* window : inUse) {
                names << nameOf(window);
            }
            return Fail(QStringLiteral("%1 windows in use: %2")
                            .arg(inUse.size())
                            .arg(names.join(QStringLiteral(", "))));
        }
        if (Form::LastFocused() != inUse.front()) {
            return Fail(QStringLiteral("%1 is in use but %2 is the last focused window")
                            .arg(nameOf(inUse.front()), nameOf(Form::LastFocused())));
        }
        if (boxes > 1) {
            return Fail(QStringLiteral("%1 message boxes open at once").arg(boxes));
        }
        if (boxes == 1 && (inUse.front() == Form2 || (Seen.Box && Seen.InUse != inUse.front()))) {
            return Fail(QStringLiteral("a message box stands over %1").arg(nameOf(inUse.front())));
        }
    }

    // Activation handlers run exactly when the focus comes from another window: after the
    // title screen, once each time the window in use changes, and never otherwise.
    Form* const now = splash ? nullptr : inUse.front();
    const std::array<Form*, 8> forms = AllForms();
    for (std::size_t index = 0; index < forms.size(); ++index) {
        Form* window = forms[index];
        const int runs = Activations[index];
        if (Seen.Splash) {
            const bool mayRun = window == Form2 || (window == Form3 && splash);
            if (runs > 0 && !mayRun) {
                return Fail(
                    QStringLiteral("%1 activated during the title screen").arg(nameOf(window)));
            }
            continue;
        }
        const int expected = window == now && window != Seen.InUse ? 1 : 0;
        if (runs != expected) {
            return Fail(QStringLiteral("%1's activation ran %2 times, expected %3 (in use %4, "
                                       "before %5)")
                            .arg(nameOf(window))
                            .arg(runs)
                            .arg(expected)
                            .arg(nameOf(now), nameOf(Seen.InUse)));
        }
    }
    if (!Seen.Splash && now != Seen.InUse) {
        // The window in use changes only by the pupil's own act: "Выбор" opens the checked
        // task, "<=" or closing the task window goes back to the list.
        auto* openedTask = qobject_cast<TZadForm*>(now);
        auto* leftTask = qobject_cast<TZadForm*>(Seen.InUse);
        const bool chose = openedTask && LastTarget == Form2->Button1 &&
                           Form2->RadioButtons().at(openedTask->Task().Number - 1)->isChecked();
        const bool wentBack = leftTask && now == Form2 &&
                              (LastTarget == leftTask->Controls().Button2 ||
                               (LastKind == Kind::Close && LastTarget == leftTask));
        if (!chose && !wentBack) {
            return Fail(QStringLiteral("%1 took the place of %2 after an event on %3")
                            .arg(nameOf(now), nameOf(Seen.InUse), nameOf(LastTarget)));
        }
        TasksOpened += openedTask ? 1 : 0;
    }
}

void Monkey::CheckTask(int number) {
    if (!Failure.isEmpty()) {
        return;
    }
    TZadForm* window = ZadWindow(number);
    const TZadInfo& task = window->Task();
    const TZadSession& session = window->Session();
    const TZadState& state = session.State();
    const TaskSeen& seen = Seen.Tasks[number - 1];
    const TZadSession& seenSession = *seen.Session;
    const QString name = nameOf(window);
    auto fail = [&](const QString& what) {
        Fail(QStringLiteral("%1 (%2): %3").arg(name, describe(state), what));
    };

    // The liquid: every amount within its vessel, the total kept, the picture and the labels
    // true to the amounts.
    std::int32_t total = 0;
    for (int vessel = 0; vessel < VesselCount; ++vessel) {
        const std::int32_t amount = state.Amount[vessel];
        if (amount < 0 || amount > task.Capacity[vessel]) {
            return fail(QStringLiteral("vessel %1 holds %2 of %3 litres")
                            .arg(vessel + 1)
                            .arg(amount)
                            .arg(task.Capacity[vessel]));
        }
        total += amount;
        if (window->Controls().Amounts()[vessel]->text() != QString::number(amount)) {
            return fail(QStringLiteral("vessel %1's amount label shows %2")
                            .arg(vessel + 1)
                            .arg(window->Controls().Amounts()[vessel]->text()));
        }
        if (window->Controls().Liquids()[vessel]->y() != TZadForm::LiquidTop(amount)) {
            return fail(QStringLiteral("vessel %1's liquid top stands at %2")
                            .arg(vessel + 1)
                            .arg(window->Controls().Liquids()[vessel]->y()));
        }
    }
    if (total != task.Capacity[0]) {
        return fail(
            QStringLiteral("%1 litres in all instead of %2").arg(total).arg(task.Capacity[0]));
    }
    if (state.MovesLeft + state.MoveCount != task.Budget) {
        return fail(QStringLiteral("moves left and counted do not add up to the budget"));
    }

    // The step since the last sight: an activation resets the task and nothing else; otherwise
    // any change is what the move rule makes of the texts that stood in the boxes.
    const int activations = Activations[formIndex(window)];
    const QStringList log = LogLines(window);
    if (activations > 0) {
        TZadSession reset = seenSession;
        reset.Reset();
        if (session != reset || !log.isEmpty() || !window->Controls().Label7->text().isEmpty()) {
            return fail(QStringLiteral("activation did not start the task afresh"));
        }
        if (window->Controls().Edit1->text() != seen.From ||
            window->Controls().Edit2->text() != seen.To) {
            return fail(QStringLiteral("activation changed the input boxes"));
        }
        if (!window->Controls().Memo1->isReadOnly()) {
            return fail(QStringLiteral("the statement is editable after activation"));
        }
    } else if (state != seenSession.State() || log != seen.Log) {
        TZadSession expected = seenSession;
        const TPressOutcome press = expected.Press(seen.From.toStdString(), seen.To.toStdString());
        if (!press.Taken) {
            return fail(QStringLiteral("the task changed after its verdict"));
        }
        if (session != expected) {
            return fail(QStringLiteral("the session makes %1 of '%2' and '%3'")
                            .arg(describe(expected.State()), seen.From, seen.To));
        }
        const TMoveOutcome& outcome = press.Move;
        QStringList expectedLog = seen.Log;
        if (outcome.Counted) {
            expectedLog << Utf8Text(outcome.LogLine);
            ++CountedMoves;
            if (!window->Controls().Edit1->text().isEmpty() ||
                !window->Controls().Edit2->text().isEmpty()) {
                return fail(QStringLiteral("the input boxes were not emptied"));
            }
        }
        if (log != expectedLog) {
            return fail(
                QStringLiteral("the log reads '%1' instead of '%2'")
                    .arg(log.join(QStringLiteral("; ")), expectedLog.join(QStringLiteral("; "))));
        }
        const std::array<QString, 3> lineAfter{Utf8Text(outcome.LineText), QString(), seen.Line};
        const QString line = lineAfter.at(static_cast<std::size_t>(outcome.LineAction));
        if (window->Controls().Label7->text() != line) {
            return fail(QStringLiteral("the message line reads '%1' instead of '%2'")
                            .arg(window->Controls().Label7->text(), line));
        }
    }
    if (window->Controls().ListBox1->count() != state.MoveCount) {
        return fail(
            QStringLiteral("the log has %1 lines").arg(window->Controls().ListBox1->count()));
    }
    if (state.MoveCount > task.Budget + 9) {
        return fail(QStringLiteral("more than %1 counted moves").arg(task.Budget + 9));
    }
    if (window->Controls().Memo1->toPlainText() != TaskStatements[number - 1]) {
        return fail(QStringLiteral("the statement was changed"));
    }

    // The moves-left counter shows what is left until it first reaches 0, and is hidden
    // from then on for the rest of the run.
    if (window->Controls().Label13->text() != QString::number(state.MovesLeft)) {
        return fail(QStringLiteral("the counter shows %1").arg(window->Controls().Label13->text()));
    }
    const bool counterGone = session.CounterGone();
    if (seenSession.CounterGone() && !counterGone) {
        return fail(QStringLiteral("the session has the counter back"));
    }
    if (window->Controls().Label12->isHidden() != counterGone ||
        window->Controls().Label13->isHidden() != counterGone) {
        return fail(counterGone ? QStringLiteral("the counter shows after it has gone")
                                : QStringLiteral("the counter is hidden while the session has it"));
    }
    if (!counterGone && state.MovesLeft <= 0) {
        return fail(
            QStringLiteral("the counter has not gone at %1 moves left").arg(state.MovesLeft));
    }

    // The grade box is the record of the verdict: written once, with the verdict the task
    // earned, and OK is disabled exactly when it holds one.
    QLabel* gradeBox = Form2->GradeBoxes()[number - 1];
    const QString grade = gradeBox->text();
    if (grade != seen.Grade) {
        const TZadVerdict& verdict = session.Verdict();
        if (!seen.Grade.isEmpty()) {
            return fail(
                QStringLiteral("the grade box changed from '%1' to '%2'").arg(seen.Grade, grade));
        }
        if (verdict.Kind == TVerdictKind::NoVerdict || grade != Utf8Text(verdict.GradeText)) {
            return fail(QStringLiteral("the grade box shows '%1' for a verdict of '%2'")
                            .arg(grade, Utf8Text(verdict.GradeText)));
        }
        if (window->Controls().Label7->text() != Utf8Text(verdict.LineText)) {
            return fail(QStringLiteral("the message line reads '%1' after the verdict")
                            .arg(window->Controls().Label7->text()));
        }
        if (gradeBox->palette().color(QPalette::WindowText) != Colour::Maroon) {
            return fail(QStringLiteral("the grade is not written in maroon"));
        }
        ++Verdicts[grade];
    }
    const bool okEnabled = window->Controls().Button1->isEnabled();
    if (okEnabled != grade.isEmpty()) {
        return fail(okEnabled ? QStringLiteral("OK is enabled with the grade '%1'").arg(grade)
                              : QStringLiteral("OK is disabled without a grade"));
    }
    // The verdict box opens before OK is disabled and the grade written: until the press
    // that opened it resumes (the box's loop has returned, not just the box closed), the
    // verdict is earned and OK still enabled.
    const bool pressSuspended = Depth > 0 && window->isVisible();
    if (!pressSuspended && okEnabled && GradeMove(task, state).Kind != TVerdictKind::NoVerdict) {
        return fail(QStringLiteral("a verdict is earned but OK is still enabled"));
    }
    if (!pressSuspended && okEnabled == session.Finished()) {
        return fail(okEnabled ? QStringLiteral("OK is enabled but the session takes no presses")
                              : QStringLiteral("OK is disabled but the session takes presses"));
    }
}

void Monkey::CheckSelection() {
    if (!Failure.isEmpty()) {
        return;
    }
    if (Form2->Memo1) {
        if (!SelectionStatement) {
            SelectionStatement = Form2->Memo1->toPlainText();
        }
        if (Form2->Memo1->toPlainText() != *SelectionStatement || !Form2->Memo1->isReadOnly()) {
            return Fail(QStringLiteral("the list's first statement is editable or was changed"));
        }
    }
    int checked = 0;
    for (QRadioButton* radio : Form2->RadioButtons()) {
        checked += radio->isChecked() ? 1 : 0;
    }
    if (checked > 1 || (Seen.Chosen && checked == 0)) {
        return Fail(QStringLiteral("%1 option buttons are checked").arg(checked));
    }
}

// A box opens only for a press of OK, with what the engine says that press meant: the error
// box for empty input, the number box for a text that is no number, the information box for
// a verdict.
void Monkey::CheckBox() {
    if (!Failure.isEmpty()) {
        return;
    }
    const std::vector<QMessageBox*> boxes = openBoxes();
    if (boxes.empty() || boxes.front() == Seen.CheckedBox) {
        return;
    }
    QMessageBox* box = boxes.front();
    Seen.CheckedBox = box;
    auto* window = qobject_cast<TZadForm*>(Seen.InUse);
    if (!window) {
        return Fail(QStringLiteral("a message box '%1' opened over %2")
                        .arg(box->text(), nameOf(Seen.InUse)));
    }
    const TaskSeen& seen = Seen.Tasks[window->Task().Number - 1];
    TZadSession pressed = *seen.Session;
    const TPressOutcome press = pressed.Press(seen.From.toStdString(), seen.To.toStdString());
    const TMoveOutcome& outcome = press.Move;
    struct ExpectedBox {
        QString Title;
        QString Text;
        QMessageBox::Icon Icon;
        QMessageBox::StandardButtons Buttons;
    };
    std::optional<ExpectedBox> expected;
    if (outcome.Kind == TMoveKind::EmptyInput) {
        expected = {QStringLiteral("Error"), Utf8Text(outcome.BoxText), QMessageBox::Critical,
                    QMessageBox::Ok | QMessageBox::Cancel};
    } else if (outcome.Kind == TMoveKind::NotANumber) {
        expected = {ApplicationTitle, Utf8Text(outcome.BoxText), QMessageBox::Critical,
                    QMessageBox::Ok};
    } else if (press.Verdict.Kind != TVerdictKind::NoVerdict) {
        expected = {QStringLiteral("Information"), Utf8Text(press.Verdict.BoxText),
                    QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel};
    }
    if (!expected || !press.Taken) {
        return Fail(QStringLiteral("%1 opened the box '%2' for a press that opens none")
                        .arg(nameOf(window), box->text()));
    }
    if (box->windowTitle() != expected->Title || box->text() != expected->Text ||
        box->icon() != expected->Icon || box->standardButtons() != expected->Buttons ||
        box->windowModality() != Qt::ApplicationModal) {
        return Fail(QStringLiteral("%1 opened the box '%2: %3' instead of '%4: %5'")
                        .arg(nameOf(window), box->windowTitle(), box->text(), expected->Title,
                             expected->Text));
    }
    ++BoxesSeen[expected->Title];
}

void Monkey::Remember() {
    Seen.Splash = Form3->Timer1->isActive();
    Seen.InUse = nullptr;
    if (!Seen.Splash) {
        for (Form* window : AllForms()) {
            if (window != Form3 && window->isVisible()) {
                Seen.InUse = window;
            }
        }
    }
    for (int number = 1; number <= TaskCount; ++number) {
        const TZadForm* window = ZadWindow(number);
        TaskSeen& seen = Seen.Tasks[number - 1];
        seen.Session = window->Session();
        seen.From = window->Controls().Edit1->text();
        seen.To = window->Controls().Edit2->text();
        seen.Line = window->Controls().Label7->text();
        seen.Log = LogLines(window);
        seen.Grade = Form2->GradeBoxes()[number - 1]->text();
    }
    for (QRadioButton* radio : Form2->RadioButtons()) {
        Seen.Chosen = Seen.Chosen || radio->isChecked();
    }
    const std::vector<QMessageBox*> boxes = openBoxes();
    Seen.Box = boxes.empty() ? nullptr : boxes.front();
    Activations.fill(0);
}

void Monkey::PrintSummary() const {
    QStringList kinds;
    QStringList answers;
    for (const EventKind& row : EventKinds) {
        const auto index = static_cast<std::size_t>(row.Which);
        kinds << QStringLiteral("%1 %2").arg(QString::fromLatin1(row.Name)).arg(KindCounts[index]);
        if (AnsweredBy[index] > 0) {
            answers << QStringLiteral("%1 %2")
                           .arg(QString::fromLatin1(row.Name))
                           .arg(AnsweredBy[index]);
        }
    }
    int answered = 0;
    for (int count : AnsweredBy) {
        answered += count;
    }
    QStringList boxes;
    int opened = 0;
    for (const auto& [title, count] : BoxesSeen) {
        boxes << QStringLiteral("%1 %2").arg(title).arg(count);
        opened += count;
    }
    QStringList verdicts;
    int verdictCount = 0;
    for (const auto& [grade, count] : Verdicts) {
        verdicts << QStringLiteral("'%1' %2").arg(grade).arg(count);
        verdictCount += count;
    }
    qInfo().noquote() << QStringLiteral("soak: seed %1, %2 events (%3 more to close the "
                                        "program) in %4 runs: %5 untidy with %6 events, %7 "
                                        "tidy with %8")
                             .arg(Settings.Seed)
                             .arg(Sent)
                             .arg(WindDownEvents)
                             .arg(Runs)
                             .arg(RunsByTidiness[0])
                             .arg(EventsByTidiness[0])
                             .arg(RunsByTidiness[1])
                             .arg(EventsByTidiness[1]);
    qInfo().noquote() << QStringLiteral("soak: events by kind: %1; keys with no focus "
                                        "window %2")
                             .arg(kinds.join(QStringLiteral(", ")))
                             .arg(KeysWithoutFocusWindow);
    qInfo().noquote() << QStringLiteral("soak: %1 boxes opened (%2), %3 answered (%4)")
                             .arg(opened)
                             .arg(boxes.join(QStringLiteral(", ")))
                             .arg(answered)
                             .arg(answers.join(QStringLiteral(", ")));
    qInfo().noquote() << QStringLiteral("soak: %1 tasks opened, %2 counted moves, %3 verdicts "
                                        "(%4); trace digest %5")
                             .arg(TasksOpened)
                             .arg(CountedMoves)
                             .arg(verdictCount)
                             .arg(verdicts.join(QStringLiteral(", ")))
                             .arg(Digest, 16, 16, QLatin1Char('0'));
}

// What the window manager does to the windows through the X server, and the pupil's presses
// that come through it, seeded: maximise and restore of every window and box asked as a pager
// or a double click on the title bar asks it (_NET_WM_STATE), minimise as its title bar's button
// asks it (WM_CHANGE_STATE, through xdotool), a task window brought back as a taskbar does
// (_NET_ACTIVE_WINDOW), and clicks on buttons and into windows through XTest, which reach the
// program as a pupil's do. After each action: no frame outside the available area, a window
// restored by the window manager where it stood before its maximise, and a box that the window
// manager has hidden back in front, restored and active, at the pupil's next press on the
// window it stands over.
//
// The actions run from a polling timer, which runs in whatever loop is innermost: a press that
// opens a box goes on inside the box's loop, and one that closes it returns from there.
class WindowManagerMonkey : public QObject {
public:
    WindowManagerMonkey(std::uint32_t seed, int actions, bool trace)
        : Random(seed), Seed(seed), Actions(actions), Trace(trace) {
        Poller.setInterval(5);
        connect(&Poller, &QTimer::timeout, this, &WindowManagerMonkey::Poll);
    }

    void Start() { Act(); }
    bool Done() const { return Finished || !Failure.isEmpty(); }
    const QString& FailureText() const { return Failure; }
    QString Summary() const {
        QStringList counts;
        for (const auto& [name, count] : Counts) {
            counts << QStringLiteral("%1 %2").arg(name).arg(count);
        }
        return QStringLiteral("window manager soak: seed %1, %2 actions: %3")
            .arg(Seed)
            .arg(Taken)
            .arg(counts.join(QStringLiteral(", ")));
    }

private:
    using Condition = std::function<bool()>;

    std::uint32_t Below(std::uint32_t bound) { return Random() % bound; }

    static QMessageBox* OpenBox() {
        const std::vector<QMessageBox*> boxes = openBoxes();
        return boxes.empty() ? nullptr : boxes.front();
    }
    static Form* InUse() {
        for (Form* window : AllForms()) {
            if (window != Form3 && window->isVisible()) {
                return window;
            }
        }
        return nullptr;
    }

    // Runs xdotool to its end: the X server has the input or the request once it has flushed.
    void Xdotool(const QStringList& arguments) {
        if (!RunXTool(QStringLiteral("xdotool"), arguments)) {
            Fail(QStringLiteral("xdotool %1 failed").arg(arguments.join(QLatin1Char(' '))));
        }
    }
    // A click at `global` on `window`, once the X server would give it that window: one that
    // the window manager is still bringing back (openbox draws its frame growing from the icon)
    // lets a click through to the frame or the desktop.
    void PressAt(QPoint global, const QWidget* window) {
        if (!Await([&] { return TopmostAt(window, global); })) {
            return Fail(QStringLiteral("%1 is not on top at %2,%3")
                            .arg(nameOf(window))
                            .arg(global.x())
                            .arg(global.y()));
        }
        Xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                 QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
    }
    void Press(const QWidget* control) {
        PressAt(control->mapToGlobal(control->rect().center()), control->window());
    }

    // One action, chosen among those the windows on the screen allow, and what it must bring.
    void Act() {
        if (!Failure.isEmpty()) {
            return;
        }
        QMessageBox* box = OpenBox();
        Form* inUse = InUse();
        if (!inUse) {
            return Fail(QStringLiteral("no window is in use"));
        }
        if (Taken >= Actions) {
            if (!box) {
                Finished = true;
                return;
            }
            // The end of the run: the box is answered first.
            return Then(QStringLiteral("%1 answered at the end").arg(nameOf(box)), AnswerBox(box));
        }
        ++Taken;
        QWidget* window = box && Below(2) == 0 ? static_cast<QWidget*>(box) : inUse;
        const QString name = nameOf(window);
        switch (Below(box ? 5 : 6)) {
        case 0:
            return Then(QStringLiteral("maximise %1").arg(name), Maximise(window, true));
        case 1:
            return Then(QStringLiteral("restore %1").arg(name), Maximise(window, false));
        case 2:
            return Minimise(window);
        default:
            break;
        }
        if (box) {
            if (Below(2) == 0) {
                return Then(QStringLiteral("a press behind %1").arg(nameOf(box)),
                            PressBehind(box, inUse));
            }
            return Then(QStringLiteral("%1 answered").arg(nameOf(box)), AnswerBox(box));
        }
        if (auto* task = qobject_cast<TZadForm*>(inUse)) {
            switch (Below(3)) {
            case 0:
                Press(task->Controls().Button2);
                return Then(QStringLiteral("\"<=\" on %1").arg(name), [task] {
                    return !task->isVisible() && Form2->isVisible() && Framed(Form2);
                });
            default: {
                // Either box: nothing typed, or a text that is no number.
                const bool empty = Below(2) == 0;
                EnterTexts(task, empty ? QString() : QStringLiteral("x"), QStringLiteral("1"));
                Press(task->Controls().Button1);
                return Then(QStringLiteral("OK on %1 with %2").arg(name, empty ? "nothing" : "x"),
                            [] { return OpenBox() && Framed(OpenBox()); });
            }
            }
        }
        const int number = static_cast<int>(Below(TaskCount)) + 1;
        QRadioButton* option = Form2->RadioButtons().at(number - 1);
        Press(option);
        Then(
            QStringLiteral("option %1").arg(number), [option] { return option->isChecked(); },
            [this, number] {
                Press(Form2->Button1);
                TZadForm* task = ZadWindow(number);
                Then(QStringLiteral("\"Выбор\" for task %1").arg(number),
                     [task] { return task->isVisible() && Framed(task) && !Form2->isVisible(); });
            });
    }

    Condition Maximise(QWidget* window, bool maximised) {
        QPointer<QWidget> target(window);
        ++Counts[maximised ? "maximises" : "restores"];
        if (maximised && !window->isMaximized()) {
            Before[window] = {target, window->geometry()};
        }
        AskMaximised(window, maximised);
        if (maximised || !Before.contains(window)) {
            return [] { return true; };
        }
        const QRect before = Before.at(window).Place;
        Before.erase(window);
        ++Counts["restores checked"];
        // Restored, it stands where it stood before its maximise.
        return [target, before] {
            return !target || (!target->isMaximized() && target->geometry() == before);
        };
    }

    // A box is left hidden for the checks to find; a form is brought back as a taskbar brings it.
    void Minimise(QWidget* window) {
        const QString name = nameOf(window);
        Xdotool({QStringLiteral("windowminimize"), QString::number(window->winId())});
        if (qobject_cast<QMessageBox*>(window)) {
            return Then(QStringLiteral("minimise %1").arg(name), [] { return true; });
        }
        QPointer<QWidget> target(window);
        Then(
            QStringLiteral("minimise %1").arg(name),
            [target] { return !target || target->isMinimized(); },
            [this, target, name] {
                ++Counts["windows minimised"];
                Xdotool({QStringLiteral("windowactivate"), QString::number(target->winId())});
                // On the screen and active, or its box is, where one stands over it.
                Then(QStringLiteral("%1 brought back").arg(name), [target] {
                    const QMessageBox* box = OpenBox();
                    return !target ||
                           (!target->isMinimized() && target->windowHandle()->isExposed() &&
                            (box ? box->isActiveWindow() : target->isActiveWindow()));
                });
            });
    }

    // The pupil's press on the window the box stands over, where the box does not cover it:
    // the box blocks it, and the window in use stays.
    Condition PressBehind(QMessageBox* box, Form* inUse) {
        std::vector<QPoint> uncovered;
        for (QWidget* control : controlsOf(inUse)) {
            const QPoint at = control->mapToGlobal(control->rect().center());
            if (!box->frameGeometry().contains(at) && available().contains(at)) {
                uncovered.push_back(at);
            }
        }
        if (uncovered.empty()) {
            return [] { return true; };
        }
        PressAt(uncovered[Below(static_cast<std::uint32_t>(uncovered.size()))], inUse);
        QPointer<QMessageBox> open(box);
        return [open, inUse] { return open && open->isVisible() && InUse() == inUse; };
    }

    Condition AnswerBox(QMessageBox* box) {
        const QList<QAbstractButton*> buttons = box->buttons();
        Press(buttons.at(static_cast<int>(Below(static_cast<std::uint32_t>(buttons.size())))));
        return [] { return !OpenBox(); };
    }

    // Polls until `holds`, then settles the window manager, checks the windows and goes on
    // with `next`, or with the next action.
    void Then(const QString& what, const Condition& holds, std::function<void()> next = {}) {
        if (!Failure.isEmpty() || !holds) {
            return;
        }
        if (Trace) {
            qInfo().noquote() << QStringLiteral("#%1 %2").arg(Taken).arg(what);
        }
        Recent.push_back(what);
        if (Recent.size() > RecentEvents) {
            Recent.pop_front();
        }
        Awaited = holds;
        Next = std::move(next);
        Deadline.setRemainingTime(WaitBound);
        Poller.start();
    }

    void Poll() {
        if (!Awaited()) {
            if (Deadline.hasExpired()) {
                Poller.stop();
                Fail(QStringLiteral("%1 never came about").arg(Recent.back()));
            }
            return;
        }
        Poller.stop();
        if (!SettleWindowManager()) {
            return Fail(QStringLiteral("the window manager did not answer"));
        }
        Check();
        if (std::function<void()> next = std::exchange(Next, {})) {
            next();
        } else {
            Act();
        }
    }

    void Check() {
        if (!Failure.isEmpty()) {
            return;
        }
        QMessageBox* box = OpenBox();
        Form* inUse = InUse();
        if (box && box->isMinimized()) {
            // The window manager hid the box: the pupil's next press on the window it stands
            // over brings it back.
            ++Counts["boxes minimised"];
            PressAt(inUse->mapToGlobal(inUse->rect().center()), inUse);
            const bool back = Await([box] {
                return box->windowHandle()->isExposed() && !box->isMinimized() &&
                       box->isActiveWindow();
            });
            if (!back) {
                return Fail(QStringLiteral("%1 stays hidden after a press on %2")
                                .arg(nameOf(box), nameOf(inUse)));
            }
            if (!SettleWindowManager()) {
                return Fail(QStringLiteral("the window manager did not answer"));
            }
        }
        // A box that has closed is forgotten; a form comes back where it stood.
        std::erase_if(Before, [box](const auto& entry) {
            const QWidget* window = entry.second.Window;
            return !window || (!qobject_cast<const Form*>(window) && window != box);
        });
        std::vector<QWidget*> windows{inUse};
        if (box) {
            windows.push_back(box);
        }
        for (QWidget* window : windows) {
            const auto inside = [window] { return available().contains(window->frameGeometry()); };
            if (!Await(inside)) {
                QString place;
                QDebug(&place) << window->frameGeometry() << "in" << available();
                return Fail(QStringLiteral("%1's frame stands outside the screen: %2")
                                .arg(nameOf(window), place));
            }
        }
    }

    void Fail(const QString& what) {
        if (!Failure.isEmpty()) {
            return;
        }
        QStringList recent(Recent.begin(), Recent.end());
        QString windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                QDebug(&windows) << "\n  " << nameOf(window) << window->frameGeometry()
                                 << window->windowState() << "active" << window->isActiveWindow()
                                 << "exposed" << window->windowHandle()->isExposed();
            }
        }
        QDebug(&windows) << "\n  focus" << QGuiApplication::focusWindow();
        recent << QStringLiteral("the windows then:") + windows;
        Failure = QStringLiteral("window manager soak failed with seed %1 at action %2: %3\n"
                                 "last actions:\n  %4\n"
                                 "replay: PLUHAR_SOAK_SEED=%1 PLUHAR_SOAK_WM_ACTIONS=%2 "
                                 "PLUHAR_SOAK_TRACE=1 x_desktop.sh soak_test "
                                 "theWindowManagersActionsLeaveNoWindowLostOrDead")
                      .arg(Seed)
                      .arg(Taken)
                      .arg(what, recent.join(QStringLiteral("\n  ")));
    }

    static QRect available() {
        return QGuiApplication::primaryScreen()->availableVirtualGeometry();
    }

    std::mt19937 Random;
    std::uint32_t Seed;
    int Actions;
    bool Trace;
    int Taken = 0;
    bool Finished = false;
    QString Failure;
    std::deque<QString> Recent;
    std::map<QString, int> Counts;
    // Where each window stood before the maximise asked last, until its restore is asked.
    struct Standing {
        QPointer<QWidget> Window;
        QRect Place;
    };
    std::map<const QWidget*, Standing> Before;
    QTimer Poller;
    QDeadlineTimer Deadline;
    Condition Awaited;
    std::function<void()> Next;
};

// The offscreen platform warns on every raise that it cannot raise windows; over thousands of
// events that would bury the report.
QtMessageHandler TestMessageHandler = nullptr;
void dropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) {
        return;
    }
    TestMessageHandler(type, context, message);
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestMessageHandler = qInstallMessageHandler(dropPlatformNotes); }

    void theProgramKeepsItsPromisesUnderRandomInput() {
        const SoakSettings settings = SoakSettings::FromEnvironment();
        qInfo().noquote() << QStringLiteral("soak: seed %1, %2 events (PLUHAR_SOAK_SEED and "
                                            "PLUHAR_SOAK_EVENTS choose others)")
                                 .arg(settings.Seed)
                                 .arg(settings.Events);
        Monkey monkey(settings);
        // Each run starts the program as its entry does and lasts until the monkey closes the
        // selection window; the next run starts it afresh.
        while (monkey.WantsAnotherRun()) {
            ProgramRun run;
            monkey.BeginRun(run);
            monkey.EndRun(QApplication::exec());
        }
        monkey.PrintSummary();
        if (!monkey.FailureText().isEmpty()) {
            QFAIL(qPrintable(monkey.FailureText()));
        }
        QCOMPARE(monkey.EventsSent(), settings.Events);
    }

    void theWindowManagersActionsLeaveNoWindowLostOrDead() {
        if (!WindowManagerRuns()) {
            QSKIP("only a window manager maximises and minimises");
        }
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            QSKIP("xdotool presses through the X server and asks for minimising");
        }
        const SoakSettings settings = SoakSettings::FromEnvironment();
        ProgramRun run;
        run.EndSplash();
        QVERIFY(AwaitFrame(Form2));
        QVERIFY(SettleWindowManager());
        WindowManagerMonkey monkey(settings.Seed, settings.WindowManagerActions, settings.Trace);
        monkey.Start();
        // Every wait of the monkey's has the one bound, and it fails where one passes: the
        // run ends, after as many bounds as it has actions at most.
        while (!monkey.Done()) {
            (void)Await([&] { return monkey.Done(); });
        }
        qInfo().noquote() << monkey.Summary();
        if (!monkey.FailureText().isEmpty()) {
            QFAIL(qPrintable(monkey.FailureText()));
        }
    }
};

PLUHAR_TEST_MAIN(SoakTest)
#include "soak_test.moc"
