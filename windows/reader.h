// SPDX-License-Identifier: MIT
// Telling a screen reader what just changed, where readers listen: at the focused control.
#pragma once

#include <QString>

class QWidget;

namespace pluhar {

// Gives `text` to a screen reader as the description of `control`, the control that is to have
// the focus when the step that calls this ends: readers speak a control's description when the
// focus comes to it. When it already has the focus, it reports the focus once more. Its own
// description comes back when the focus leaves it. The text also appears as a notification of
// the control's window, which has no place on the screen and which readers speak as it
// appears. Empty text tells nothing.
void Announce(QWidget* control, const QString& text);

} // namespace pluhar
