// SPDX-License-Identifier: MIT
// A pupil's desktop for the tests that run on an X server.
#include "xdesktop.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

namespace pluhar::test {

// Keeps openbox running as a child process for as long as the object lives, and holds a test back
// until its window is exposed, framed and active. Off xcb, or where openbox is not found, no
// process is started and the wait for a frame is skipped.
WindowManager::WindowManager() {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !openbox.isEmpty()) {
        Process.start(openbox, {QStringLiteral("--sm-disable")});
        Process.waitForStarted(DesktopTimeout);
    }
}

WindowManager::~WindowManager() {
    if (Process.state() == QProcess::NotRunning) {
        return;
    }
    Process.terminate();
    if (!Process.waitForFinished(DesktopTimeout)) {
        Process.kill();
        Process.waitForFinished(DesktopTimeout);
    }
}

bool WindowManager::ReadyForInput(QWidget* window) const {
    if (!QTest::qWaitForWindowExposed(window)) {
        return false;
    }
    // A frame makes frameGeometry differ from geometry, so the difference shows that the window
    // manager has taken the window over.
    if (Running() &&
        !QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); },
                         DesktopTimeout)) {
        return false;
    }
    window->activateWindow();
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, DesktopTimeout);
}

} // namespace pluhar::test
