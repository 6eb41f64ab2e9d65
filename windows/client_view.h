// SPDX-License-Identifier: MIT
// Keeps a form's client area in view: no scroll bars for a rounding, the focus always shown.
#pragma once

#include <QSize>

class QScrollArea;

namespace pluhar {

// Looks after the scroll area around a form's client area for as long as it lives:
// - At a fractional scale the window system's sizes are whole device pixels, and a window
//   asked to be exactly as large as its client area (with room for one scroll bar or none) may
//   come out up to a pixel short of it (at 1.5 a client area of 1023 x 749 device pixels in a
//   window of 1022 x 748). Such a shortfall shows no scroll bar (ScrollBarsNeeded), which would
//   hide far more than the pixel it scrolls to.
// - Whenever the keyboard focus goes to a control of the client area while it scrolls (the
//   window is smaller than its content), the control is scrolled into view.
void KeepClientInView(QScrollArea* scroll);

// Which scroll bars a client area of `content` size needs in a scroll area whose view is `view`
// without bars, the bars taking `bars` room (the vertical one's width, the horizontal one's
// height): one for each way in which the view, less the other bar where that one shows, is
// short of the content by more than the window system's rounding.
struct NeededBars {
    bool Horizontal;
    bool Vertical;
    bool operator==(const NeededBars&) const = default;
};
NeededBars ScrollBarsNeeded(QSize content, QSize view, QSize bars);

// The room the scroll area's scroll bars take beside its content: the vertical bar's width and
// the horizontal bar's height.
QSize ScrollBarRoom(const QScrollArea* scroll);

} // namespace pluhar
