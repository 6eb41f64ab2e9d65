// SPDX-License-Identifier: MIT
// The coloured texts under the default light palette, dark ones and high-contrast ones, as a
// screenshot shows them: each keeps its contrast against what it is drawn on, and under the
// light palette each is exactly the colour it was laid out in.
#include "contrast.h"
#include "harness.h"
#include "look.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <map>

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
// the role of its control's palette that holds its colour.
struct ColouredText {
    Form* Window;
    QWidget* Control;
    QColor LaidOut;
    double Minimum;
    QPalette::ColorRole Role = QPalette::WindowText;
};

} // namespace

class PaletteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { DefaultPalette = QApplication::palette(); }
    void cleanup() {
        Run.reset();
        QApplication::setPalette(DefaultPalette);
    }

    void everyColouredTextKeepsItsContrast_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("light");
        QTest::newRow("default light") << QPalette() << true;
        QTest::newRow("Breeze Dark")
            << desktopPalette({49, 54, 59}, {239, 240, 241}, {35, 38, 41}) << false;
        QTest::newRow("Adwaita dark")
            << desktopPalette({53, 53, 53}, {238, 238, 236}, {45, 45, 45}) << false;
        QTest::newRow("high contrast, light on black")
            << desktopPalette(Qt::black, Qt::white, Qt::black) << false;
        QTest::newRow("high contrast, black on white")
            << desktopPalette(Qt::white, Qt::black, Qt::white) << false;
    }

    void everyColouredTextKeepsItsContrast() {
        QFETCH(QPalette, palette);
        QFETCH(bool, light);
        if (!light) {
            QApplication::setPalette(palette);
        }
        Run = std::make_unique<ProgramRun>();
        Run->EndSplash();
        const QColor windowText = QApplication::palette().color(QPalette::WindowText);

        TZadForm* task = ProgramRun::OpenTask(3);
        PressOk(task, QStringLiteral("4"), QStringLiteral("1")); // a fourth vessel: the red line
        QVERIFY(!task->Controls().Label7->text().isEmpty());
        checkTexts({{task, task->Controls().Label7, Colour::Red, EmphasisedTextContrast},
                    {task, task->Controls().Label12, Colour::Blue, OrdinaryTextContrast},
                    {task, task->Controls().Label13, Colour::Blue, OrdinaryTextContrast}},
                   light);
        QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);

        std::vector<ColouredText> list;
        for (int number = 1; number <= TaskCount; ++number) {
            Form2->SetGrade(number, QStringLiteral("5"));
            list.push_back(
                {Form2, Form2->GradeBoxes().at(number - 1), Colour::Maroon, OrdinaryTextContrast});
        }
        list.push_back(
            {Form2, Form2->Memo2->viewport(), windowText, OrdinaryTextContrast, QPalette::Text});
        checkTexts(list, light);

        Form3->Show();
        checkTexts({{Form3, Form3->Label5, windowText, OrdinaryTextContrast},
                    {Form3, Form3->Label6, windowText, OrdinaryTextContrast},
                    {Form3, Form3->Label7, windowText, OrdinaryTextContrast}},
                   light);
    }

private:
    void checkTexts(const std::vector<ColouredText>& texts, bool light) {
        Form* window = texts.front().Window;
        QVERIFY(!WindowManagerRuns() || AwaitFrame(window));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const qreal ratio = window->devicePixelRatio();
        for (const ColouredText& text : texts) {
            const QRect box(text.Control->mapTo(window, QPoint(0, 0)) * ratio,
                            text.Control->size() * ratio);
            const QString name = window->objectName() + '/' + text.Control->objectName();
            Measured measured;
            // Until the window system has the window's frame with the text on it.
            QVERIFY2(QTest::qWaitFor([&] {
                         const QImage shot =
                             window->screen()->grabWindow(window->winId()).toImage();
                         measured = measure(shot, box);
                         return measured.Ratio > 1.0;
                     }),
                     qPrintable(name + ": no text on the screen"));
            const QString figures = QStringLiteral("%1: %2 on %3, %4 : 1")
                                        .arg(name, measured.Ink.name(), measured.Background.name())
                                        .arg(measured.Ratio, 0, 'f', 2);
            QVERIFY2(measured.Ratio >= text.Minimum, qPrintable(figures));
            if (light) {
                // Exactly the laid-out colour, which the screen shows as such where a stroke
                // covers whole pixels, and a shade lighter at a thin stroke's smoothed edge.
                const QPalette::ColorRole role = text.Control->foregroundRole() == QPalette::Text
                                                     ? QPalette::Text
                                                     : QPalette::WindowText;
                QVERIFY2(text.Control->palette().color(role) == text.LaidOut, qPrintable(figures));
                QVERIFY2(ContrastRatio(measured.Ink, text.LaidOut) < 1.1, qPrintable(figures));
            } else if (text.LaidOut.hslSaturation() > 0 && measured.Ink.hslSaturation() > 0) {
                const int apart = std::abs(measured.Ink.hslHue() - text.LaidOut.hslHue());
                QVERIFY2(std::min(apart, 360 - apart) <= 3,
                         qPrintable(figures + ": not the laid-out hue"));
            }
        }
    }

    QPalette DefaultPalette;
    std::unique_ptr<ProgramRun> Run;
};

PLUHAR_TEST_MAIN(PaletteTest)
#include "palette_test.moc"
