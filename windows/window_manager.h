// SPDX-License-Identifier: MIT
// What the program needs to know of the window manager it runs under, and the few things it
// asks of it beyond what the toolkit asks.
#pragma once

#include "traffic.h"

#include <QByteArray>
#include <QMargins>

#include <optional>

class QWidget;

namespace pluhar {

// How the window manager brings a mapped window to the front. Asked of the X window manager
// once, when first needed: weston's stacks a window only where it maps it and ignores a
// program's request to raise a mapped one. Every other, and every other platform, raises on
// request.
traffic::RaisePolicy WindowManagerRaisePolicy();

// Whether an X window manager runs, which frames the program's windows (it names itself on the
// root window). Elsewhere the platform frames them and the toolkit tells their frames.
bool WindowManagerFrames();

// The frame the window manager will draw around the hidden `window`, asked before it is mapped
// (_NET_REQUEST_FRAME_EXTENTS), where the window manager says it supports the question and
// answers it in time; nothing elsewhere. Creates the window's native window.
std::optional<QMargins> FrameBeforeMapping(QWidget* window);

// Asks the window manager for the frame of the hidden `window` now, where it answers such
// questions, so that it has answered by the time FrameBeforeMapping needs the answer: a window
// shown soon after it is made need not wait for it then. Creates the window's native window
// only where the question is asked.
void AskFrameEarly(QWidget* window);

// Keeps the hidden `window` off the taskbar and the window switcher when it is mapped next.
// Creates the window's native window.
void KeepOffTaskbar(QWidget* window);

// The native window whose frame the window manager has just told anew (_NET_FRAME_EXTENTS),
// if a native event of the toolkit is such a report.
std::optional<quintptr> FrameToldAnew(const QByteArray& eventType, void* message);

// Asks the X server to report, from the next mapping of the hidden `window` on, each time the
// window comes to be wholly covered by other windows or stops being so (visibility reports):
// at once where its native window exists, else as the toolkit makes it. Nothing off X. Under a
// compositing manager the X server counts every mapped window as uncovered.
void WatchCoverage(QWidget* window);

// A report that a native window has come to be wholly covered, or has stopped being so.
struct CoverageReport {
    quintptr Window = 0;
    bool WhollyCovered = false;
};
// The report, if a native event of the toolkit is one.
std::optional<CoverageReport> CoverageToldAnew(const QByteArray& eventType, void* message);

// Whether the window manager holds the mapped `window` maximised or full screen now, as the X
// server has it: the toolkit hears of a change of state only after the window manager has moved
// the window for it. Elsewhere, as the toolkit last heard.
bool HeldMaximised(const QWidget* window);

// The native window a mouse button was pressed on or a touch began on, if a native event of the
// toolkit is such a press.
std::optional<quintptr> PressedWindow(const QByteArray& eventType, void* message);

// The native window that has just been given the keyboard (an X focus-in, not one that only
// follows the pointer), if a native event of the toolkit is such a report.
std::optional<quintptr> FocusGiven(const QByteArray& eventType, void* message);

// Whether a native event of the toolkit is a press of a mouse button or a key on one of the
// program's windows.
bool IsPressOnAWindow(const QByteArray& eventType, void* message);

} // namespace pluhar
