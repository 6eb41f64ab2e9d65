// SPDX-License-Identifier: MIT
// The desktop around the program in the tests.
#include "desktop.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

namespace pluhar::test {

WindowManager::WindowManager() {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !openbox.isEmpty()) {
        // Started is not yet managing: a window mapped before that is never framed. Openbox
        // runs its start-up command once it manages the screen.
        const QString ready = Folder.filePath(QStringLiteral("managing"));
        Process.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                QStringLiteral("touch '%1'").arg(ready)});
        if (!Process.waitForStarted(DesktopTimeout) ||
            !QTest::qWaitFor([&] { return QFile::exists(ready); }, DesktopTimeout)) {
            qWarning("openbox did not start managing the screen");
        }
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
    if (Running() &&
        !QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); },
                         DesktopTimeout)) {
        return false;
    }
    window->activateWindow();
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, DesktopTimeout);
}

bool DropOnto(QWidget* window, QPoint at, const QMimeData* data) {
    QWidget* target = window->childAt(at);
    if (!target) {
        target = window;
    }
    while (!target->acceptDrops() && !target->isWindow()) {
        target = target->parentWidget();
    }
    if (!target->acceptDrops()) {
        return false;
    }
    const QPoint inTarget = target->mapFrom(window, at);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(inTarget, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDragMoveEvent move(inTarget, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return false;
    }
    QDropEvent drop(QPointF(inTarget), actions, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace pluhar::test
