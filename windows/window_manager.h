// SPDX-License-Identifier: MIT
// What the program needs to know of the window manager it runs under, and the few things it
// asks of it beyond what the toolkit asks.
#pragma once

#include "traffic.h"

#include <QMargins>

#include <array>
#include <cstdint>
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

// Whether that window manager tells the frames it draws once it draws them (_NET_FRAME_EXTENTS),
// which the toolkit takes for the windows' frames; asked once.
bool WindowManagerTellsFrames();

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

// Asks the X server to report, from the next mapping of the hidden `window` on, each time the
// window comes to be wholly covered by other windows or stops being so (visibility reports):
// at once where its native window exists, else as the toolkit makes it. Nothing off X. Under a
// compositing manager the X server counts every mapped window as uncovered.
void WatchCoverage(QWidget* window);

// Whether the window manager holds the mapped `window` maximised or full screen now, as the X
// server has it: the toolkit hears of a change of state only after the window manager has moved
// the window for it. Elsewhere, as the toolkit last heard.
bool HeldMaximised(const QWidget* window);

// An event of the X server's that the toolkit does not hand on, decoded once for the program.
struct NativeEvent {
    enum class Kind {
        FrameTold, // the window manager has told the window's frame anew (_NET_FRAME_EXTENTS)
        Press,     // a mouse button pressed on the window, or a touch begun
        KeyPress,  // a key pressed on the window
        Focus,     // the window given the keyboard (not one that only follows the pointer)
        Coverage,  // the window has come to be wholly covered (WhollyCovered), or stopped being so
        Selection, // a selection's owner has answered the window: written into Property, or none
        Property,  // the window's Property has changed: NewValue, or deleted
        Message,   // a message of another client's to the window, of type Property, with Data
    };
    Kind What;
    quintptr Window = 0;
    bool WhollyCovered = false;
    std::uint32_t Property = 0;
    bool NewValue = false;
    std::array<std::uint32_t, 5> Data{};
};

// Hears the X server's events while it exists: the program reads them in one native event
// filter, which hands each decoded event to its listeners, the latest first, until one says the
// event was its alone.
class NativeListener {
public:
    explicit NativeListener(std::function<bool(const NativeEvent&)> hear);
    ~NativeListener();
    NativeListener(const NativeListener&) = delete;
    NativeListener& operator=(const NativeListener&) = delete;

    const std::function<bool(const NativeEvent&)> Hear;
};

} // namespace pluhar
