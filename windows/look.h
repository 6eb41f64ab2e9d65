// SPDX-License-Identifier: MIT
// The program's title, fonts and colours, and the set-up every run of the windows starts with.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace pluhar {

// project(DESCRIPTION). Captions are set from it, not from applicationDisplayName, which Qt
// would append to every window title on X11.
extern const QString ApplicationTitle;

// The application's name, id and icon; call once after the QApplication exists.
void SetUpApplication();

// Fonts by character height in pixels, as the windows were laid out at 96 dots per inch; where
// a family is not installed, a metric-compatible stand-in. Need a QApplication.
QFont WindowFont();       // "MS Sans Serif", 11 px
QFont VesselNumberFont(); // "MS Sans Serif", 16 px, bold
QFont GradeFont();        // "Arial", 20 px, bold
QFont SplashTitleFont();  // "MS Sans Serif", 40 px, bold

namespace Colour {
inline constexpr QColor SkyBlue{166, 202, 240};
inline constexpr QColor Red{255, 0, 0};
inline constexpr QColor Blue{0, 0, 255};
inline constexpr QColor Maroon{128, 0, 0};
inline constexpr QColor Grey{128, 128, 128};
inline constexpr QColor Black{0, 0, 0};
inline constexpr QColor SplashFace{237, 238, 242};
// The desktop's button face, menu bar and window text; the menu bar of today's desktops has
// the face colour.
QColor BtnFace();
QColor MenuBar();
QColor WindowText();
} // namespace Colour

// Sets the colour of a widget's text.
void SetTextColour(QWidget* widget, const QColor& colour);
// Sets the colour a widget fills its background with.
void SetFaceColour(QWidget* widget, const QColor& colour);

} // namespace pluhar
