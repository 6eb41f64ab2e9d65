// SPDX-License-Identifier: MIT
// The desktop around the program in the tests: openbox as the window manager on an X server,
// and drags that other programs drop onto the program's windows.
#pragma once

#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>

class QMimeData;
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
    QTemporaryDir Folder;
    QProcess Process;
};

// A drag from another program, moved onto `at` in `window` and let go there, delivered as the
// window delivers it: to the control under the pointer or the nearest one above it that takes
// drops. Returns whether the drop was taken.
bool DropOnto(QWidget* window, QPoint at, const QMimeData* data);

} // namespace pluhar::test
