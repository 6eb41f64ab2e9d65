// SPDX-License-Identifier: MIT
// A pupil's desktop for the tests that run on an X server: openbox as the window manager.
#pragma once

#include <QProcess>

class QWidget;

namespace pluhar::test {

// How long a test waits for a tool or the desktop before it gives up.
constexpr int DesktopTimeout = 10000;

// Starts openbox where it is installed and the platform is X, and stops it again.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return Process.state() == QProcess::Running; }
    // The window is mapped, framed by the window manager where one runs, and has the keyboard.
    bool ReadyForInput(QWidget* window) const;

private:
    QProcess Process;
};

} // namespace pluhar::test
