// SPDX-License-Identifier: MIT
// Telling a screen reader what just changed, where readers listen: at the focused control.
#pragma once

#include <QString>

namespace pluhar {

// Gives `text` to a screen reader at once: it becomes the description of the control that has
// the focus, which then reports the focus once more. The control's own description comes back
// when the focus leaves it. Empty text tells nothing.
void Announce(const QString& text);

} // namespace pluhar
