// SPDX-License-Identifier: MIT
// The windows on a high-density screen: run with QT_SCALE_FACTOR set. Every window scales as a
// whole and nothing is clipped; at twice the density the vessel picture is exactly doubled.
#include "harness.h"
#include "look.h"
#include "solver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace pluhar;
using namespace pluhar::harness;

// Grabs window contents into images and compares sizes, geometry and single pixels with values
// worked out from logical coordinates and the device pixel ratio. Each test function gets its own
// ProgramRun, so windows left shown or a task left half solved by a failed check do not reach the
// next one. The size and clipping tests accept a ratio above 1, while the two pixel-exact ones
// need exactly 2.
class ScaleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A skip raised in initTestCase skips the whole class, so at ratio 1 no ProgramRun is
        // made.
        if (qApp->devicePixelRatio() <= 1.0) {
            QSKIP("run with QT_SCALE_FACTOR above 1");
        }
    }
    void init() {
        Run = std::make_unique<ProgramRun>();
        Run->EndSplash();
    }
    // Qt Test calls this after a failed test function too, so the old run is gone before init()
    // makes another.
    void cleanup() { Run.reset(); }

    void everyWindowScalesAsAWhole() {
        const qreal ratio = qApp->devicePixelRatio();
        for (Form* window : AllForms()) {
            window->Show();
            const QImage image = window->client()->grab().toImage();
            // The expected size is rounded to whole pixels: a client area 301 wide at ratio 1.5
            // gives 451.5, so 452.
            QCOMPARE(image.size(), (QSizeF(window->client()->size()) * ratio).toSize());
            window->Hide();
        }
    }

    void nothingIsClipped() {
        // Each window as the pupil sees it: labels take their sizes when shown.
        for (Form* window : AllForms()) {
            window->Show();
            const QRect area = window->client()->rect();
            // Only direct children are taken, because geometry() is relative to the parent and a
            // deeper widget's could not be compared with the client area.
            for (QWidget* control :
                 window->client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                QVERIFY2(area.contains(control->geometry()), qPrintable(control->objectName()));
                if (auto* label = qobject_cast<QLabel*>(control);
                    label && !label->text().isEmpty()) {
                    // Label text may fill its width exactly; button text below must be strictly
                    // narrower.
                    QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                                 label->width(),
                             qPrintable(window->objectName() + '/' + label->objectName()));
                    QVERIFY2(label->fontMetrics().height() <= label->height(),
                             qPrintable(label->objectName()));
                }
                if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                    QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <
                                 button->width(),
                             qPrintable(button->objectName()));
                }
            }
            window->Hide();
        }
    }

    void thePictureIsExactlyDoubled() {
        // At a ratio such as 1.5 a line one logical pixel high would cover one and a half rows,
        // and the whole-row checks below would not hold.
        if (qApp->devicePixelRatio() != 2.0) {
            QSKIP("the doubling is checked at twice the density");
        }
        for (int number = 1; number <= TaskCount; ++number) {
            TZadForm* task = Run->OpenTask(number);
            const std::vector<TPour> solution = ShortestSolution(task->Task()).value();
            for (std::size_t move = 0; move < solution.size(); ++move) {
                std::unique_ptr<BoxCloser> box;
                if (move + 1 == solution.size()) {
                    // Made before the last move is typed, since that move completes the solution,
                    // and kept to the end of this pass; for earlier moves the pointer stays null.
                    box = std::make_unique<BoxCloser>();
                }
                // A pour from 1 to 2 is typed as "12" and a line end.
                Type(task,
                     QStringLiteral("%1%2\n").arg(solution[move].From).arg(solution[move].To));
                const QImage image = task->client()->grab().toImage();
                const std::array<Shape*, VesselCount> liquid = task->Controls().Liquids();
                for (int vessel = 0; vessel < VesselCount; ++vessel) {
                    const int amount = task->State().Amount[vessel];
                    // Logical row 100 becomes image rows 200 and 201: 199 must not be liquid,
                    // those two are black, and 202 is already liquid. An empty vessel gets only
                    // the first check.
                    const int top = 2 * TZadForm::LiquidTop(amount);
                    const int x = 2 * (liquid[vessel]->x() + 48);
                    QVERIFY(QColor(image.pixel(x, top - 1)) != Colour::SkyBlue);
                    if (amount > 0) {
                        QCOMPARE(QColor(image.pixel(x, top)), QColor(Qt::black));
                        QCOMPARE(QColor(image.pixel(x, top + 1)), QColor(Qt::black));
                        QCOMPARE(QColor(image.pixel(x, top + 2)), Colour::SkyBlue);
                    }
                }
                // The base line: two rows of black at twice its height.
                QCOMPARE(QColor(image.pixel(2 * 60, 2 * TZadForm::BaseLine)), QColor(Qt::black));
                QCOMPARE(QColor(image.pixel(2 * 60, 2 * TZadForm::BaseLine + 1)),
                         QColor(Qt::black));
            }
            // Leaves this task before the next number is opened.
            QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
        }
    }

    void theTitleScreenUsesItsDensePictures() {
        if (qApp->devicePixelRatio() != 2.0) {
            QSKIP("the dense pictures are drawn at twice the density");
        }
        for (QLabel* picture : {Form3->Image1, Form3->Image2}) {
            const QPixmap pixmap = picture->pixmap();
            // A pixmap of 496 by 510 pixels at ratio 2 measures 248 by 255 in logical units, so
            // both checks together fix the real pixel count.
            QCOMPARE(pixmap.devicePixelRatio(), 2.0);
            QCOMPARE(pixmap.deviceIndependentSize().toSize(),
                     picture == Form3->Image1 ? QSize(248, 255) : QSize(227, 214));
        }
    }

private:
    std::unique_ptr<ProgramRun> Run;
};

PLUHAR_TEST_MAIN(ScaleTest)
#include "scale_test.moc"
