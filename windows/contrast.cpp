// SPDX-License-Identifier: MIT
// Contrast ratios and readable replacements of fixed text and outline colours.
#include "contrast.h"

#include <algorithm>
#include <cmath>

namespace pluhar {

namespace {

double linearChannel(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// `colour` with its lightness moved, the hue and saturation kept, to the nearest that has
// `target` against `background`: lightened on a dark background, darkened on a light one.
QColor movedWithinHue(const QColor& colour, const QColor& background, double target) {
    const bool lighten =
        ContrastRatio(Qt::white, background) >= ContrastRatio(Qt::black, background);
    const QColor hsl = colour.toHsl();
    // Achromatic colours have no hue; any hue gives them the same greys.
    const int hue = std::max(hsl.hslHue(), 0);
    const int step = lighten ? 1 : -1;
    const int last = lighten ? 255 : 0;
    // Step by step, not by halving: a colour on the wrong side of its background (light on
    // light) first loses contrast on the way and gains it only past the background's
    // lightness. The last step is white or black, whichever contrasts more, and that has at
    // least the square root of 21 (4.58) with any background.
    for (int lightness = hsl.lightness();; lightness += step) {
        const QColor candidate =
            QColor::fromHsl(hue, hsl.hslSaturation(), lightness, colour.alpha()).toRgb();
        if (lightness == last || ContrastRatio(candidate, background) >= target) {
            return candidate;
        }
    }
}

} // namespace

double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF()) +
           0.0722 * linearChannel(rgb.blueF());
}

double ContrastRatio(const QColor& first, const QColor& second) {
    const double one = RelativeLuminance(first);
    const double other = RelativeLuminance(second);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

QColor ReadableColour(const QColor& text, const QColor& background, double minimum) {
    if (ContrastRatio(text, background) >= minimum) {
        return text;
    }
    return movedWithinHue(text, background, OrdinaryTextContrast);
}

QColor VisibleOutline(const QColor& outline, const std::optional<QColor>& fill,
                      const QColor& background) {
    if (ContrastRatio(outline, background) >= GraphicContrast ||
        (fill && ContrastRatio(*fill, background) >= GraphicContrast)) {
        return outline;
    }
    return movedWithinHue(outline, background, GraphicContrast);
}

QPalette WithReadableInactiveText(QPalette palette) {
    struct TextOn {
        QPalette::ColorRole Text;
        QPalette::ColorRole Background;
    };
    for (const TextOn pair :
         {TextOn{QPalette::WindowText, QPalette::Window}, TextOn{QPalette::Text, QPalette::Base},
          TextOn{QPalette::ButtonText, QPalette::Button}}) {
        const QColor dimmed = palette.color(QPalette::Inactive, pair.Text);
        const QColor background = palette.color(QPalette::Inactive, pair.Background);
        if (ContrastRatio(dimmed, background) < OrdinaryTextContrast) {
            palette.setColor(QPalette::Inactive, pair.Text,
                             ReadableColour(palette.color(QPalette::Active, pair.Text), background,
                                            OrdinaryTextContrast));
        }
    }
    return palette;
}

} // namespace pluhar
