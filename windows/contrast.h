// SPDX-License-Identifier: MIT
// The contrast of a text or a drawn object against what it stands on, and the colour that keeps
// it readable.
#pragma once

#include <QColor>
#include <QPalette>

#include <optional>

namespace pluhar {

// The least contrast a text needs: ordinary text, and large or bold emphasised text (the
// message line), as the Web Content Accessibility Guidelines set them.
inline constexpr double OrdinaryTextContrast = 4.5;
inline constexpr double EmphasisedTextContrast = 3.0;
// The least contrast a drawn object that tells the state (the base line, a vessel's walls, the
// liquid) needs against what it stands on.
inline constexpr double GraphicContrast = 3.0;

// Relative luminance of an sRGB colour, 0 for black to 1 for white.
double RelativeLuminance(const QColor& colour);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& first, const QColor& second);

// The colour to draw a text of colour `text` in on `background`. A colour that has at least
// `minimum` there is kept exactly. Any other is replaced by one of the same hue and saturation,
// lightened on a dark background and darkened on a light one, just as far as ordinary text
// needs (OrdinaryTextContrast, also where the minimum is lower).
QColor ReadableColour(const QColor& text, const QColor& background, double minimum);

// The outline colour to draw an object outlined in `outline` and filled with `fill` in on
// `background`: nullopt for the fill of an object too thin for its fill to show. An object
// that is seen there, by its outline or by its fill at GraphicContrast, is kept exactly as it
// is (a white wall with a black outline on a light face or a dark one alike). Any other gets an
// outline of the same hue and saturation, as ReadableColour moves a text, just as far as
// GraphicContrast needs.
QColor VisibleOutline(const QColor& outline, const std::optional<QColor>& fill,
                      const QColor& background);

// `palette` with the texts of an inactive window as readable as an active one's: a theme may
// dim them below what ordinary text needs (Adwaita-Dark: 3.8 : 1), and a pupil reads a window
// that has lost the focus to a box or another program just as well. Where the dimmed text has
// its contrast, it is kept.
QPalette WithReadableInactiveText(QPalette palette);

} // namespace pluhar
