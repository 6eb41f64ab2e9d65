// SPDX-License-Identifier: MIT
// The desktop around the program in the tests.
#include "desktop.h"

#include <QApplication>
#include <QDropEvent>
#include <QWidget>

namespace pluhar::test {

// Plays a whole drag synchronously: picks the receiving widget, then sends it enter, move and drop
// in turn, going on only while each is accepted.
bool DropOnto(QWidget* window, QPoint at, const QMimeData* data) {
    QWidget* target = window->childAt(at);
    if (!target) {
        target = window;
    }
    // Stopping at a window keeps the climb from running on to that window's owner or to null.
    while (!target->acceptDrops() && !target->isWindow()) {
        target = target->parentWidget();
    }
    if (!target->acceptDrops()) {
        return false;
    }
    // Drag events carry positions relative to their receiver: (50, 40) over a direct child at (30,
    // 10) becomes (20, 30).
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
        // The target has already accepted the enter, so a refused move must end with a leave.
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return false;
    }
    QDropEvent drop(QPointF(inTarget), actions, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace pluhar::test
