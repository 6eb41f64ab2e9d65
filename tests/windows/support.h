// SPDX-License-Identifier: MIT
// What the window tests share: a started program, activation counters, a closer for message
// boxes and typing as a pupil types.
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

namespace pluhar::test {

// The program as its entry starts it: the eight windows, then the main window made visible.
class ProgramRun {
public:
    ProgramRun();
    // The title screen's timer fires at once, as after five seconds.
    void EndSplash();
    // Opens task `number` from the selection window as the pupil does.
    TZadForm* OpenTask(int number);

private:
    std::unique_ptr<Program> Windows;
};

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

private:
    void Poll();
    QTimer Timer;
    Way CloseWay;
    std::function<void()> WhileOpen;
};

// Sends each character as a key press to whatever control of `form` has the focus; "\n" is
// the Enter key.
void Type(Form* form, const QString& keys);

// Where the keyboard focus of `form` is.
QWidget* FocusOf(const Form* form);

} // namespace pluhar::test
