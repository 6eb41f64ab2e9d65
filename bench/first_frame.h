// SPDX-License-Identifier: MIT
// Ends a start-up benchmark at the first frame a window has painted.
#pragma once

namespace pluhar::bench {

// Once every widget of the top-level window named `windowName` that needed painting has
// painted for the first time, writes one byte to the file descriptor in the environment
// variable PLUHAR_FIRST_FRAME_FD (when set) and leaves the event loop, unless the variable
// PLUHAR_FIRST_FRAME_HOLD is set. Call it from the
// application's constructor (Q_COREAPP_STARTUP_FUNCTION), before any window exists.
void EndAtFirstFrame(const char* windowName);

} // namespace pluhar::bench
