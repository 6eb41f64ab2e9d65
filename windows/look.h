// SPDX-License-Identifier: MIT
// The program's title, name and icon, fonts and colours.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <functional>

class QWidget;

namespace pluhar {

// The title set in project(DESCRIPTION). Captions are set from it, not from
// applicationDisplayName, which Qt would append to every window title on X11.
extern const QString ApplicationTitle;

// The name and id, which the windows take when they are made, and the icon of their title bars,
// which costs decoding pictures and can come once the first frame is shown (entry.cpp).
void NameApplication();
void SetApplicationIcon();

// Fonts by character height in pixels, as the windows were laid out at 96 dots per inch; where
// a family is not installed, a metric-compatible stand-in. Need a QApplication.
QFont WindowFont();
QFont VesselNumberFont();
QFont GradeFont();
QFont SplashTitleFont();

// The windows follow the desktop's palette, dark and high-contrast ones included: a pupil who
// has chosen one, often for the eyes, keeps it here too. The fixed colours of the layout are
// drawn through ReadableColour (contrast.h) against what they stand on: on the default light
// face each is exactly as laid out, on a dark one it is lightened within its own hue, so that
// the red line still reads as an error, the counter blue and the grades maroon.
namespace Colour {
inline constexpr QColor SkyBlue{166, 202, 240};
inline constexpr QColor Red{255, 0, 0};
inline constexpr QColor Blue{0, 0, 255};
inline constexpr QColor Maroon{128, 0, 0};
inline constexpr QColor Grey{128, 128, 128};
inline constexpr QColor Black{0, 0, 0};
inline constexpr QColor SplashFace{237, 238, 242};
// The desktop's colours, from the application palette.
QColor BtnFace();
// QPalette has no menu bar role; today's desktops paint the menu bar in the button face.
QColor MenuBar();
QColor WindowText();
} // namespace Colour

// Sets the colours of `widget` that are worked out from the desktop's palette, by `apply`, now
// and again whenever that palette changes while the program runs: a desktop can switch running
// programs to another colour scheme (KDE's colour settings do), and colours worked out from
// the old palette would then stand on the new one. One follower per widget: a later call
// replaces the earlier one. The widget must already lie in the window it is shown in.
void FollowDesktopPalette(QWidget* widget, std::function<void()> apply);

// The text colour of `widget` in each state of its window (active, inactive, disabled), as
// `colour` gives it from the desktop's colours for that state, following them: a desktop can
// give an inactive window another face (Adwaita's high-contrast styles do).
void FollowWithTextColour(QWidget* widget, std::function<QColor(QPalette::ColorGroup)> colour);
// Follows with the laid-out colour where it has `minimum` on the desktop's face, and elsewhere
// with its readable replacement (ReadableColour).
void FollowWithReadableTextColour(QWidget* widget, const QColor& laidOut, double minimum);

// The texts of `window` readable while it is inactive too (WithReadableInactiveText), following
// the desktop's palette.
void KeepInactiveTextReadable(QWidget* window);

void SetTextColour(QWidget* widget, const QColor& colour);
void SetFaceColour(QWidget* widget, const QColor& colour);

} // namespace pluhar
