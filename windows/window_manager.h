// SPDX-License-Identifier: MIT
// What the program needs to know of the window manager it runs under, and the few things it
// asks of it beyond what the toolkit asks.
#pragma once

#include "traffic.h"

#include <QByteArray>
#include <QMargins>

#include <functional>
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
// answers it in time; nothing elsewhere. A window manager that has once let the question go
// unanswered is not asked again in the run. Creates the window's native window.
std::optional<QMargins> FrameBeforeMapping(QWidget* window);

// How the first showing of a window centres its frame on the desktop, by what the window system
// tells of the frame before the window is mapped:
//
//   window system                          | centring        | the client area is given
//   ---------------------------------------+-----------------+----------------------------------
//   an X window manager that answers the   | ByToldFrame     | where the told frame stands
//   question of a frame in time (openbox,  |                 | centred
//   mutter, xfwm4, marco, icewm)           |                 |
//   an X window manager that frames        | ByWindowManager | its centre where the assumed
//   without answering (kwin offers no      |                 | frame's centre would be, and the
//   question; fluxbox leaves it open)      |                 | window manager keeps that centre
//                                          |                 | for its frame's (centre gravity)
//   weston's X window manager, which reads | ByAssumedFrame  | inside the assumed frame, placed
//   no gravity; no window manager; another |                 | by its corner (a box opened by a
//   platform, which frames as the toolkit  |                 | framed window: inside that
//   says                                   |                 | window's frame, centred)
//
// With centre gravity (ICCCM win_gravity) the window manager centres whatever frame it draws,
// with or without side borders, on the client area's centre as it maps the window: nothing is
// corrected later, nothing jumps.
enum class FrameCentring { ByToldFrame, ByWindowManager, ByAssumedFrame };
// `told`: the frame FrameBeforeMapping told, if any.
FrameCentring CentringFor(const std::optional<QMargins>& told);

// What the program tells the window manager of a window as it maps it, beyond the toolkit's hints.
struct MappingHints {
    // The window manager keeps the centre of the client area for the centre of its frame.
    bool CentreGravity = false;
    // The window to stand in front of (ICCCM WM_TRANSIENT_FOR): a window manager keeps a
    // transient window above its owner, whichever of the two is raised or activated. None
    // leaves the window as the toolkit has it. Not told to weston's window manager, which
    // places a transient window itself, wherever the program put it, and keeps the stacking of
    // the mapping alone (WindowManagerRaisePolicy).
    const QWidget* Owner = nullptr;
};
// Maps the hidden `window` by `map` (the toolkit's own showing) with `hints`, where they say
// anything. On X the toolkit writes its own hints as it maps, the transient owner of a plain
// window taken out, so they are amended after it while the X server is held for the program
// alone: the window manager reads them with the map request. Elsewhere a transient parent is
// the toolkit's, and the gravity means nothing.
void MapWithHints(QWidget* window, const MappingHints& hints, const std::function<void()>& map);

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
