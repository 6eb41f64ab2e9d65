// SPDX-License-Identifier: MIT
// Keeps a form's client area in view: no scroll bars for a rounding, the focus always shown.
#pragma once

class QScrollArea;

namespace pluhar {

// Looks after the scroll area around a form's client area for as long as it lives:
// - At a fractional scale the window system's sizes are whole device pixels, and a window
//   asked to be exactly as large as its client area may come out up to a pixel short of it
//   (at 1.5 a client area of 1023 x 749 device pixels in a window of 1022 x 748). Such a
//   shortfall shows no scroll bars, which would hide far more than the pixel they scroll to.
// - Whenever the keyboard focus goes to a control of the client area while it scrolls (the
//   window is smaller than its content), the control is scrolled into view.
void KeepClientInView(QScrollArea* scroll);

} // namespace pluhar
