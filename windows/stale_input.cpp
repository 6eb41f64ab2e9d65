// SPDX-License-Identifier: MIT
// Input that reaches the program after the window it was aimed at has gone from the screen.
#include "stale_input.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace pluhar {

namespace {

// The pupil's input, as the toolkit hands it to a control; the context menu is the one the
// toolkit makes of a right click or of the menu key.
bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

StaleInputGuard::StaleInputGuard() {
    QCoreApplication::instance()->installEventFilter(this);
}

bool StaleInputGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!isInput(event->type()) || !watched->isWidgetType()) {
        return false;
    }
    const QWidget* window = static_cast<const QWidget*>(watched)->window();
    return !window->isVisible();
}

} // namespace pluhar
