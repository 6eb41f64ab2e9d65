// SPDX-License-Identifier: MIT
// Telling a screen reader what just changed: a notification of the window, spoken as it appears.
#pragma once

#include <QString>

class QWidget;

namespace pluhar {

// Gives `text` to a screen reader as a notification of `window`, which has no place on the
// screen and which readers speak as it appears, whatever has the focus. Call it once the focus
// has gone where the step leaves it: a reader speaks each move of the focus at once, and the
// notification, coming after it, is the last word. A window that is not active yet (it is being
// shown, the window manager has not given it the keyboard) tells it once it is, after the
// reader has had its name and its focus. A later text takes the place of one not told yet.
// Empty text tells nothing.
void Announce(QWidget* window, const QString& text);

} // namespace pluhar
