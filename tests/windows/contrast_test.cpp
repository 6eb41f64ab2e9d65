// SPDX-License-Identifier: MIT
// The contrast rule: ratios of known pairs, kept colours, and replacements of the same hue.
#include "contrast.h"

#include <gtest/gtest.h>

#include <optional>

using namespace pluhar;

namespace {

// The default light face, and faces of dark and high-contrast desktops.
const QColor LightFace(239, 239, 239);
const QColor BreezeDark(49, 54, 59);
const QColor AdwaitaDark(53, 53, 53);
const QColor HighContrastDark(0, 0, 0);
const QColor SplashFace(237, 238, 242);

struct RatioCase {
    QColor First;
    QColor Second;
    double Ratio;
};

class Ratio : public testing::TestWithParam<RatioCase> {};

TEST_P(Ratio, MatchesTheKnownFigure) {
    const RatioCase& row = GetParam();
    EXPECT_NEAR(ContrastRatio(row.First, row.Second), row.Ratio, 0.01);
    EXPECT_NEAR(ContrastRatio(row.Second, row.First), row.Ratio, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Contrast, Ratio,
                         testing::Values(RatioCase{Qt::black, Qt::white, 21.0},
                                         RatioCase{Qt::red, Qt::red, 1.0},
                                         RatioCase{Qt::red, Qt::white, 4.0},
                                         RatioCase{Qt::blue, Qt::white, 8.59},
                                         // The default light look, as laid out.
                                         RatioCase{QColor(255, 0, 0), LightFace, 3.48},
                                         RatioCase{QColor(0, 0, 255), LightFace, 7.47},
                                         RatioCase{QColor(128, 0, 0), LightFace, 9.52},
                                         RatioCase{Qt::black, SplashFace, 18.11},
                                         // What a dark desktop made of them.
                                         RatioCase{QColor(0, 0, 255), BreezeDark, 1.42},
                                         RatioCase{QColor(128, 0, 0), BreezeDark, 1.11}));

struct ReadableCase {
    const char* What;
    QColor Text;
    QColor Background;
    double Minimum;
    bool Kept;
};

class Readable : public testing::TestWithParam<ReadableCase> {};

TEST_P(Readable, KeepsWhatReadsAndReplacesWithTheSameHue) {
    const ReadableCase& row = GetParam();
    const QColor readable = ReadableColour(row.Text, row.Background, row.Minimum);
    EXPECT_GE(ContrastRatio(readable, row.Background), row.Minimum) << row.What;
    if (row.Kept) {
        EXPECT_EQ(readable, row.Text) << row.What;
        return;
    }
    EXPECT_NE(readable, row.Text) << row.What;
    EXPECT_GE(ContrastRatio(readable, row.Background), OrdinaryTextContrast) << row.What;
    // Same hue and saturation; nearest lightness: one step less would not do.
    const QColor hsl = readable.toHsl();
    const QColor given = row.Text.toHsl();
    if (given.hslSaturation() > 0) {
        EXPECT_NEAR(hsl.hslHue(), given.hslHue(), 2) << row.What;
        EXPECT_NEAR(hsl.hslSaturation(), given.hslSaturation(), 3) << row.What;
    } else {
        EXPECT_LE(hsl.hslSaturation(), 3) << row.What;
    }
    const bool lighter = hsl.lightness() > given.lightness();
    const QColor lessFar = QColor::fromHsl(std::max(given.hslHue(), 0), given.hslSaturation(),
                                           hsl.lightness() + (lighter ? -1 : 1));
    EXPECT_LT(ContrastRatio(lessFar, row.Background), OrdinaryTextContrast) << row.What;
}

INSTANTIATE_TEST_SUITE_P(
    Contrast, Readable,
    testing::Values(
        // The default light look stays exactly as laid out, the red line as emphasised text.
        ReadableCase{"message line, light", QColor(255, 0, 0), LightFace, 3.0, true},
        ReadableCase{"counter, light", QColor(0, 0, 255), LightFace, 4.5, true},
        ReadableCase{"grade, light", QColor(128, 0, 0), LightFace, 4.5, true},
        ReadableCase{"credit line, light", Qt::black, SplashFace, 4.5, true},
        // Red already reads as emphasised text on these.
        ReadableCase{"message line, Breeze Dark", QColor(255, 0, 0), BreezeDark, 3.0, true},
        ReadableCase{"message line, high contrast", QColor(255, 0, 0), HighContrastDark, 3.0, true},
        // Lightened on dark faces.
        ReadableCase{"counter, Breeze Dark", QColor(0, 0, 255), BreezeDark, 4.5, false},
        ReadableCase{"counter, high contrast", QColor(0, 0, 255), HighContrastDark, 4.5, false},
        ReadableCase{"grade, Adwaita dark", QColor(128, 0, 0), AdwaitaDark, 4.5, false},
        ReadableCase{"grade, high contrast", QColor(128, 0, 0), HighContrastDark, 4.5, false},
        ReadableCase{"message line, dark grey", QColor(255, 0, 0), QColor(90, 90, 90), 3.0, false},
        // Light text of a dark desktop on the title screen's fixed light face: darkened,
        // through the face's own lightness.
        ReadableCase{"credit line, dark desktop", QColor(239, 240, 241), SplashFace, 4.5, false},
        // On a mid grey, where neither white nor black gets far (black: 4.6 : 1).
        ReadableCase{"counter, mid grey", QColor(0, 0, 255), QColor(118, 118, 118), 4.5, false},
        // A text on a background of its own colour.
        ReadableCase{"red on red", QColor(255, 0, 0), QColor(255, 0, 0), 4.5, false}));

struct OutlineCase {
    const char* What;
    QColor Outline;
    std::optional<QColor> Fill; // as it shows inside the outline
    QColor Background;
    bool Kept;
};

class Outline : public testing::TestWithParam<OutlineCase> {};

TEST_P(Outline, KeepsAnObjectThatIsSeenAndMovesAnyOtherOutlineWithinItsHue) {
    const OutlineCase& row = GetParam();
    const QColor outline = VisibleOutline(row.Outline, row.Fill, row.Background);
    if (row.Kept) {
        EXPECT_EQ(outline, row.Outline) << row.What;
        return;
    }
    const double ratio = ContrastRatio(outline, row.Background);
    EXPECT_GE(ratio, GraphicContrast) << row.What;
    // As far as a drawn object needs, not as far as ordinary text: one step less would not do.
    const QColor hsl = outline.toHsl();
    const QColor given = row.Outline.toHsl();
    if (given.hslSaturation() > 0) {
        EXPECT_NEAR(hsl.hslHue(), given.hslHue(), 2) << row.What;
    } else {
        EXPECT_LE(hsl.hslSaturation(), 3) << row.What;
    }
    const bool lighter = hsl.lightness() > given.lightness();
    const QColor lessFar = QColor::fromHsl(std::max(given.hslHue(), 0), given.hslSaturation(),
                                           hsl.lightness() + (lighter ? -1 : 1));
    EXPECT_LT(ContrastRatio(lessFar, row.Background), GraphicContrast) << row.What;
}

const QColor SkyBlue(166, 202, 240);
const QColor HighContrastLight(255, 255, 255);

INSTANTIATE_TEST_SUITE_P(
    Contrast, Outline,
    testing::Values(
        // The default light look as laid out: the black outlines carry the base line, the
        // white walls and the pale liquid (its fill has 1.48 : 1 on the face).
        OutlineCase{"base line, light", Qt::black, std::nullopt, LightFace, true},
        OutlineCase{"wall, light", Qt::black, QColor(Qt::white), LightFace, true},
        OutlineCase{"liquid, light", Qt::black, SkyBlue, LightFace, true},
        OutlineCase{"liquid, black on white", Qt::black, SkyBlue, HighContrastLight, true},
        // On dark faces the fills carry the walls and the liquid, whose outlines are lost.
        OutlineCase{"wall, Breeze Dark", Qt::black, QColor(Qt::white), BreezeDark, true},
        OutlineCase{"liquid, Adwaita dark", Qt::black, SkyBlue, AdwaitaDark, true},
        OutlineCase{"wall, white on black", Qt::black, QColor(Qt::white), HighContrastDark, true},
        // The base line is its outline alone: lightened just as far as it needs.
        OutlineCase{"base line, Breeze Dark", Qt::black, std::nullopt, BreezeDark, false},
        OutlineCase{"base line, Adwaita dark", Qt::black, std::nullopt, AdwaitaDark, false},
        OutlineCase{"base line, white on black", Qt::black, std::nullopt, HighContrastDark, false},
        // A fill that is lost too does not keep the outline; a coloured one keeps its hue.
        OutlineCase{"dark wall, dark face", Qt::black, QColor(40, 40, 40), AdwaitaDark, false},
        OutlineCase{"blue outline, dark face", QColor(0, 0, 255), std::nullopt, BreezeDark, false},
        OutlineCase{"blue outline, blue face", QColor(0, 0, 255), QColor(0, 0, 200),
                    QColor(0, 0, 255), false}));

} // namespace

// A theme that dims an inactive window's text below what ordinary text needs has it brought
// back to the active window's; where the dimmed text still reads, it is kept.
TEST(InactiveText, IsAsReadableAsActiveText) {
    struct Case {
        const char* Theme;
        QColor Active;
        QColor Inactive;
        QColor Face;
        QColor Expected;
    };
    const Case cases[] = {
        {"Adwaita-Dark", QColor(238, 238, 236), QColor(0x90, 0x90, 0x8f), AdwaitaDark,
         QColor(238, 238, 236)},
        {"default light", Qt::black, Qt::black, LightFace, Qt::black},
        {"dimmed but readable", Qt::black, QColor(64, 64, 64), LightFace, QColor(64, 64, 64)},
    };
    for (const Case& row : cases) {
        QPalette palette;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Window, row.Face);
            palette.setColor(group, QPalette::Base, row.Face);
            palette.setColor(group, QPalette::Button, row.Face);
        }
        for (QPalette::ColorRole text :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(QPalette::Active, text, row.Active);
            palette.setColor(QPalette::Inactive, text, row.Inactive);
        }
        const QPalette readable = WithReadableInactiveText(palette);
        for (QPalette::ColorRole text :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            EXPECT_EQ(readable.color(QPalette::Inactive, text), row.Expected) << row.Theme;
            EXPECT_EQ(readable.color(QPalette::Active, text), row.Active) << row.Theme;
        }
    }
}
