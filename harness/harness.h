// SPDX-License-Identifier: MIT
// Driving the running program as a pupil does, for the window tests, the benchmarks and the
// tools: the program started as its entry starts it, a task opened, texts typed and OK pressed,
// message boxes answered, and what the windows show read back.
#pragma once

#include "program.h"

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace pluhar::harness {

// Call before the QApplication exists: the offscreen platform unless another one is asked for.
void UseOffscreenPlatformByDefault();

// The program as its entry starts it: the eight windows, then the main window made visible.
class ProgramRun {
public:
    ProgramRun();
    // The title screen's timer fires at once, as after five seconds.
    void EndSplash();
    // Opens task `number` from the selection window as the pupil does; where a window manager
    // frames the windows, returns once it has framed the task window.
    static TZadForm* OpenTask(int number);

private:
    std::unique_ptr<Program> Windows;
};

// Whether the tests run under a window manager, which frames the windows some time after they
// are shown (PLUHAR_WINDOW_MANAGER names it; tests/windows/x_desktop.sh sets it).
bool WindowManagerRuns();
// Whether the window system has drawn a frame around `window`.
bool Framed(const QWidget* window);
// Waits, ten seconds at most, until `window` is shown and framed.
bool AwaitFrame(QWidget* window);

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
