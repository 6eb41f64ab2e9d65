// SPDX-License-Identifier: MIT
// The coloured texts and the vessel picture under the default light palette, dark ones and
// high-contrast ones, as a screenshot shows them: each keeps its contrast against what it is
// drawn on, and under the light palette each is exactly the colour it was laid out in.
#include "contrast.h"
#include "controls.h"
#include "harness.h"
#include "look.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <functional>
#include <map>
#include <optional>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

// A desktop palette from its face, text and box colours.
QPalette desktopPalette(QColor face, QColor text, QColor box) {
    QPalette palette(face, face);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, text);
    }
    palette.setColor(QPalette::Base, box);
    return palette;
}

// What a text of a screenshot shows: the colour most of its box has, and of its ink the pixel
// that stands out most from that.
struct Measured {
    QColor Background;
    QColor Ink;
    double Ratio = 1.0;
};

Measured measure(const QImage& image, const QRect& box) {
    std::map<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    Measured measured;
    measured.Background =
        QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                   return a.second < b.second;
               })->first);
    for (const auto& [pixel, count] : counts) {
        const double ratio = ContrastRatio(QColor(pixel), measured.Background);
        if (ratio > measured.Ratio) {
            measured.Ratio = ratio;
            measured.Ink = QColor(pixel);
        }
    }
    return measured;
}

// A text of a window: where it is, the colour it was laid out in, the contrast it needs, and
// whether it is an ordinary text in the desktop's text colour, which has no hue to keep.
struct ColouredText {
    Form* Window;
    QWidget* Control;
    QColor LaidOut;
    double Minimum;
    bool Ordinary = false;
};

// The palette the program is started under, and whether it is the light palette the windows
// were laid out for, under which every colour is exactly as laid out: the desktop's own (which
// the desktop tests name by PLUHAR_DESKTOP_PALETTE, light unless it says dark), or one set
// before the windows are made.
struct StartPalette {
    std::optional<QPalette> Set;
    bool Light = true;
};

// Where the desktop's palette changes while the program runs, as KDE's colour settings change
// it: the colour scheme file (kdeglobals) that the test puts in place of the desktop's own, and
// the portal's announcement of the change, which Qt's KDE platform theme answers by reading it.
bool switchKdeScheme(const QString& scheme) {
    const QString target = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/kdeglobals");
    QFile::remove(target);
    if (!QFile::copy(scheme, target)) {
        return false;
    }
    return QProcess::execute(QStringLiteral("dbus-send"),
                             {QStringLiteral("--session"), QStringLiteral("--type=signal"),
                              QStringLiteral("/org/freedesktop/portal/desktop"),
                              QStringLiteral("org.freedesktop.portal.Settings.SettingChanged"),
                              QStringLiteral("string:org.kde.kdeglobals.General"),
                              QStringLiteral("string:ColorScheme"),
                              QStringLiteral("variant:string:") + QFileInfo(scheme).baseName()}) ==
           0;
}

} // namespace

Q_DECLARE_METATYPE(StartPalette)

class PaletteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { DefaultPalette = QApplication::palette(); }
    void cleanup() {
        Run.reset();
        QApplication::setPalette(DefaultPalette);
    }

    void everyColouredTextKeepsItsContrast_data() {
        QTest::addColumn<StartPalette>("start");
        const bool desktopLight = qEnvironmentVariable("PLUHAR_DESKTOP_PALETTE") != "dark";
        QTest::newRow("the desktop's") << StartPalette{std::nullopt, desktopLight};
        QTest::newRow("Breeze Dark") << StartPalette{BreezeDark, false};
        QTest::newRow("Adwaita dark")
            << StartPalette{desktopPalette({53, 53, 53}, {238, 238, 236}, {45, 45, 45}), false};
        QTest::newRow("high contrast, light on black")
            << StartPalette{desktopPalette(Qt::black, Qt::white, Qt::black), false};
        QTest::newRow("high contrast, black on white")
            << StartPalette{desktopPalette(Qt::white, Qt::black, Qt::white), false};
    }

    void everyColouredTextKeepsItsContrast() {
        QFETCH(StartPalette, start);
        startUnder(start);
        if (!start.Set && !start.Light) {
            // A dark desktop's palette is dark here too: the platform theme gave it.
            QVERIFY2(RelativeLuminance(Colour::BtnFace()) < 0.2,
                     qPrintable(Colour::BtnFace().name()));
        }
        checkEveryText(start.Light);
    }

    // The desktop's palette changes once the windows are made, with texts in every window
    // coloured for the palette before: each follows the new one.
    void everyTextFollowsAPaletteChangedLater_data() {
        QTest::addColumn<QPalette>("before");
        QTest::addColumn<QPalette>("after");
        QTest::addColumn<bool>("lightAfter");
        QTest::newRow("light to Breeze Dark") << Light << BreezeDark << false;
        QTest::newRow("Breeze Dark to light") << BreezeDark << Light << true;
    }

    void everyTextFollowsAPaletteChangedLater() {
        QFETCH(QPalette, before);
        QFETCH(QPalette, after);
        QFETCH(bool, lightAfter);
        startUnder({before, false});
        checkEveryText(lightAfter, [&] { QApplication::setPalette(after); });
    }

    // KDE's colour settings switch the scheme of a running program: the desktop test starts
    // under one scheme (with_kde_colours.sh) and names the other in PLUHAR_KDE_SCHEME_AFTER.
    void everyTextFollowsKdeColourSettings() {
        const QString after = qEnvironmentVariable("PLUHAR_KDE_SCHEME_AFTER");
        if (after.isEmpty()) {
            QSKIP("not on a KDE desktop with a session bus");
        }
        // From a dark scheme to a light one, or the other way round.
        const bool lightAfter = qEnvironmentVariable("PLUHAR_DESKTOP_PALETTE") == "dark";
        startUnder({});
        // The windows learn of the new palette a moment after the application has it.
        const QColor before = Form2->palette().color(QPalette::Window);
        checkEveryText(lightAfter, [&] {
            QVERIFY(switchKdeScheme(after));
            QVERIFY2(Await([&] { return Form2->palette().color(QPalette::Window) != before; }),
                     "the KDE platform theme did not take the new scheme");
        });
    }

private:
    void startUnder(const StartPalette& start) {
        if (start.Set) {
            QApplication::setPalette(*start.Set);
        }
        Run = std::make_unique<ProgramRun>();
        Run->EndSplash();
    }

    // Shows the red line in a task window and grades in the selection window; then, after
    // `change` (the palette changing while the program runs), measures every coloured text of
    // the three kinds of window and the ordinary ones that stand on the colours the program
    // sets itself.
    void checkEveryText(bool light, const std::function<void()>& change = {}) {
        for (int number = 1; number <= TaskCount; ++number) {
            Form2->SetGrade(number, QStringLiteral("5"));
        }
        TZadForm* task = ProgramRun::OpenTask(3);
        // Vessel 1's liquid below an empty inside, and a fourth vessel: the red line.
        PressOk(task, QStringLiteral("1"), QStringLiteral("3"));
        PressOk(task, QStringLiteral("4"), QStringLiteral("1"));
        QVERIFY(!task->Controls().Label7->text().isEmpty());
        if (change) {
            change();
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        const QColor windowText = Colour::WindowText();
        const TZadControls& controls = task->Controls();
        checkTexts({{task, controls.Label7, Colour::Red, EmphasisedTextContrast},
                    {task, controls.Label12, Colour::Blue, OrdinaryTextContrast},
                    {task, controls.Label13, Colour::Blue, OrdinaryTextContrast},
                    {task, controls.Label1, windowText, OrdinaryTextContrast, true},
                    {task, controls.Label4, windowText, OrdinaryTextContrast, true},
                    {task, controls.Memo1->viewport(), windowText, OrdinaryTextContrast, true}},
                   light);
        checkDrawing(task, light);
        QTest::mouseClick(controls.Button2, Qt::LeftButton);

        std::vector<ColouredText> list;
        for (QLabel* box : Form2->GradeBoxes()) {
            list.push_back({Form2, box, Colour::Maroon, OrdinaryTextContrast});
        }
        list.push_back({Form2, Form2->Memo2->viewport(), windowText, OrdinaryTextContrast, true});
        checkTexts(list, light);

        Form3->Show();
        checkTexts({{Form3, Form3->Label5, windowText, OrdinaryTextContrast, true},
                    {Form3, Form3->Label6, windowText, OrdinaryTextContrast, true},
                    {Form3, Form3->Label7, windowText, OrdinaryTextContrast, true}},
                   light);
    }

    // What the screen shows in `box` (device-independent pixels of the window) once the window
    // system has the window's frame with it, as the window draws it now: after a change of
    // palette, the window system shows the frame before for a moment, and after a change of
    // window, the one before where this one is not drawn yet, on a face that may be the same.
    static bool measureOnScreen(Form* window, const QRect& box, Measured& measured) {
        const qreal ratio = window->devicePixelRatio();
        const QRect pixels(box.topLeft() * ratio, box.size() * ratio);
        return Await([&] {
            const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
            measured = measure(shot, pixels);
            const Measured drawn = measure(window->grab().toImage(), pixels);
            return measured.Ratio > 1.0 && measured.Background == drawn.Background &&
                   measured.Ink == drawn.Ink;
        });
    }

    static QString figures(const QString& name, const Measured& measured) {
        return QStringLiteral("%1: %2 on %3, %4 : 1")
            .arg(name, measured.Ink.name(), measured.Background.name())
            .arg(measured.Ratio, 0, 'f', 2);
    }

    // The vessel picture as the screen shows it: the base line beside the first vessel, the
    // upper end of each wall, and the top of vessel 1's liquid under the empty
    // inside above it, each against the face around it. What stands out most from the face (its
    // outline or its fill) must have the contrast a drawn object needs; under the light palette
    // each is exactly as laid out, the black outline standing out most.
    void checkDrawing(TZadForm* task, bool light) {
        const TZadControls& controls = task->Controls();
        const auto inWindow = [&](const QRect& client) {
            return QRect(task->client()->mapTo(task, client.topLeft()), client.size());
        };
        const QRect base = controls.Shape8->geometry();
        std::vector<std::pair<QString, QRect>> parts{
            {QStringLiteral("base line"),
             {base.left() + 4, base.top() - 4, controls.Shape4->x() - base.left() - 8, 9}}};
        // Each wall with the face outside it: inside, a full vessel's liquid stands beside it.
        constexpr int outside = 8;
        for (const Shape* wall : {controls.Shape4, controls.Shape10, controls.Shape13}) {
            parts.emplace_back(wall->objectName(),
                               wall->geometry()
                                   .adjusted(-outside, 4, 0, 0)
                                   .intersected({0, wall->y() + 4, task->client()->width(), 24}));
        }
        for (const Shape* wall : {controls.Shape5, controls.Shape11, controls.Shape14}) {
            parts.emplace_back(wall->objectName(),
                               wall->geometry()
                                   .adjusted(0, 4, outside, 0)
                                   .intersected({0, wall->y() + 4, task->client()->width(), 24}));
        }
        const QRect liquid = controls.Shape1->geometry();
        QVERIFY2(liquid.top() - 16 > controls.Shape4->y(), "no empty inside above the liquid");
        parts.emplace_back(QStringLiteral("liquid of vessel 1"),
                           QRect(liquid.left() + 10, liquid.top() - 16, liquid.width() - 20, 24));
        QVERIFY(!WindowManagerRuns() || AwaitFrame(task));
        for (const auto& [what, place] : parts) {
            const QString name = task->objectName() + '/' + what;
            Measured measured;
            QVERIFY2(measureOnScreen(task, inWindow(place), measured),
                     qPrintable(name + ": not on the screen as the window draws it"));
            const QString told = figures(name, measured);
            qInfo("%s", qPrintable(told));
            QVERIFY2(measured.Ratio >= GraphicContrast, qPrintable(told));
            QVERIFY2(!light || measured.Ink == Colour::Black, qPrintable(told));
        }
    }

    void checkTexts(const std::vector<ColouredText>& texts, bool light) {
        Form* window = texts.front().Window;
        QVERIFY(!WindowManagerRuns() || AwaitFrame(window));
        QVERIFY(QTest::qWaitForWindowExposed(window, WaitBound));
        for (const ColouredText& text : texts) {
            const QRect box(text.Control->mapTo(window, QPoint(0, 0)), text.Control->size());
            const QString name = window->objectName() + '/' + text.Control->objectName();
            Measured measured;
            QVERIFY2(measureOnScreen(window, box, measured),
                     qPrintable(name + ": not on the screen as the window draws it"));
            const QString figures = PaletteTest::figures(name, measured);
            qInfo("%s", qPrintable(figures));
            QVERIFY2(measured.Ratio >= text.Minimum, qPrintable(figures));
            if (light) {
                // Exactly the laid-out colour, which the screen shows as such where a stroke
                // covers whole pixels, and a shade lighter at a thin stroke's smoothed edge.
                const QPalette::ColorRole role = text.Control->foregroundRole() == QPalette::Text
                                                     ? QPalette::Text
                                                     : QPalette::WindowText;
                QVERIFY2(text.Control->palette().color(role) == text.LaidOut, qPrintable(figures));
                QVERIFY2(text.Ordinary || ContrastRatio(measured.Ink, text.LaidOut) < 1.1,
                         qPrintable(figures));
            } else if (!text.Ordinary && text.LaidOut.hslSaturation() > 0 &&
                       measured.Ink.hslSaturation() > 0) {
                const int apart = std::abs(measured.Ink.hslHue() - text.LaidOut.hslHue());
                QVERIFY2(std::min(apart, 360 - apart) <= 3,
                         qPrintable(figures + ": not the laid-out hue"));
            }
        }
    }

    // Qt's own light palette, which the windows were laid out for, whatever the desktop's is.
    const QPalette Light = desktopPalette({239, 239, 239}, Qt::black, Qt::white);
    const QPalette BreezeDark = desktopPalette({49, 54, 59}, {239, 240, 241}, {35, 38, 41});
    QPalette DefaultPalette;
    std::unique_ptr<ProgramRun> Run;
};

PLUHAR_TEST_MAIN(PaletteTest)
#include "palette_test.moc"
