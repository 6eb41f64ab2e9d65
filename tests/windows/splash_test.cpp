// SPDX-License-Identifier: MIT
// The title screen as it is drawn: its colour, the shadowed title, the two pictures, the icon.
#include "harness.h"
#include "look.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

bool isBlackInk(QColor c) {
    return c.red() < 60 && c.green() < 60 && c.blue() < 60;
}
bool isGreyInk(QColor c) {
    return std::abs(c.red() - 128) < 16 && std::abs(c.green() - 128) < 16 &&
           std::abs(c.blue() - 128) < 16;
}

// The share of rows through `area` in which the black copy reaches further right than the
// grey one.
double darkRightEdgeShare(const QImage& image, QRect area) {
    int rows = 0;
    int darkEdged = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int lastBlack = -1;
        int lastGrey = -1;
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (isBlackInk(colour)) {
                lastBlack = x;
            } else if (isGreyInk(colour)) {
                lastGrey = x;
            }
        }
        if (lastBlack >= 0 && lastGrey >= 0) {
            ++rows;
            darkEdged += lastBlack > lastGrey ? 1 : 0;
        }
    }
    return rows > 20 ? static_cast<double>(darkEdged) / rows : 0.0;
}

// The share of black pixels in `area` whose place in the grey copy, `offset` away, is grey:
// what shows of the black copy is the grey letters' own shape, moved.
double blackShownAt(const QImage& image, QRect area, QPoint offset) {
    int black = 0;
    int matched = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isBlackInk(image.pixelColor(x, y))) {
                ++black;
                matched += isGreyInk(image.pixelColor(QPoint(x, y) + offset)) ? 1 : 0;
            }
        }
    }
    return black > 50 ? static_cast<double>(matched) / black : 0.0;
}

// How tall the grey letters in `area` stand, in rows, and how wide their strokes are: the
// middle one of the runs of grey along the rows.
struct Ink {
    int Rows;
    int Stroke;
};
Ink greyInk(const QImage& image, QRect area) {
    int top = area.bottom() + 1;
    int bottom = area.top() - 1;
    std::vector<int> runs;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int run = 0;
        for (int x = area.left(); x <= area.right() + 1; ++x) {
            if (x <= area.right() && isGreyInk(image.pixelColor(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                ++run;
            } else if (run > 0) {
                runs.push_back(std::exchange(run, 0));
            }
        }
    }
    if (runs.empty()) {
        return {0, 0};
    }
    std::nth_element(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2),
                     runs.end());
    return {bottom - top + 1, runs[runs.size() / 2]};
}

// Whether a JPEG file is baseline: its frame header is SOF0, not a progressive one.
bool isBaselineJpeg(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray data = file.readAll();
    bool baseline = false;
    for (qsizetype at = 2; at + 4 <= data.size();) {
        if (static_cast<unsigned char>(data[at]) != 0xFF) {
            return false;
        }
        const auto marker = static_cast<unsigned char>(data[at + 1]);
        const int length = (static_cast<unsigned char>(data[at + 2]) << 8) |
                           static_cast<unsigned char>(data[at + 3]);
        if (marker == 0xC0) {
            baseline = true;
        } else if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                   marker != 0xCC) {
            return false; // extended, progressive or lossless
        }
        if (marker == 0xDA) {
            break; // the image data follows
        }
        at += 2 + length;
    }
    return baseline;
}

} // namespace

class SplashTest : public QObject {
    Q_OBJECT

private slots:
    void init() { Run = std::make_unique<ProgramRun>(); }
    void cleanup() { Run.reset(); }

    void itsActivationSetsItsColour() {
        QCOMPARE(Form3->palette().color(QPalette::Window), Colour::SplashFace);
        const QImage image = Form3->client()->grab().toImage();
        for (QPoint empty : {QPoint(10, 10), QPoint(20, 520), QPoint(600, 540), QPoint(350, 220)}) {
            QCOMPARE(image.pixelColor(empty), Colour::SplashFace);
        }
        // The years line is drawn on the window's colour.
        QVERIFY(Form3->Label7->autoFillBackground());
        QCOMPARE(Form3->Label7->palette().color(QPalette::Window), Colour::SplashFace);
        // Shown again during the splash period, it gets the same colour and nothing else: once
        // the list's activation has brought it back, and its own handler has run again.
        Form3->Timer1->start(WaitBound * 2); // the splash period lasts as long as the test
        ActivationCounter count;
        Form2->activateWindow();
        AWAIT_COMPARE(count[Form3], 1);
        QCOMPARE(count[Form2], 1);
        QCOMPARE(Form::LastFocused(), Form3);
        QCOMPARE(Form3->palette().color(QPalette::Window), Colour::SplashFace);
        QCOMPARE(Form3->client()->grab().toImage().pixelColor(10, 10), Colour::SplashFace);
        QCOMPARE(Form3->Label7->palette().color(QPalette::Window), Colour::SplashFace);
    }

    void theTitleHasADarkEdgeAlongTheRightAndTop() {
        const QImage image = Form3->client()->grab().toImage();
        struct Line {
            QRect Area;
            QPoint GreyOffset;
        };
        const Line lines[] = {
            {Form3->Label3->geometry().united(Form3->Label1->geometry()), {-4, 1}},
            {Form3->Label4->geometry().united(Form3->Label2->geometry()), {-5, 1}},
        };
        for (const Line& line : lines) {
            QVERIFY(darkRightEdgeShare(image, line.Area) > 0.9);
            // The black edge lies up and to the right of the grey letters, by their offset.
            QVERIFY(blackShownAt(image, line.Area, line.GreyOffset) > 0.8);
            QVERIFY(blackShownAt(image, line.Area, -line.GreyOffset) < 0.5);
        }
        // Large bold letters, whatever face stands in for the one asked: the capitals of a
        // 40 px face stand some 28 px tall, and a regular face's strokes are 3 px wide there.
        for (Label* face : {Form3->Label3, Form3->Label4}) {
            const Ink ink = greyInk(image, face->geometry());
            QVERIFY2(ink.Rows >= 24, qPrintable(QStringLiteral("%1 rows").arg(ink.Rows)));
            QVERIFY2(ink.Stroke >= 4, qPrintable(QStringLiteral("%1 px strokes").arg(ink.Stroke)));
        }
    }

    void theTitleStandsInTwoLines() {
        QCOMPARE(Form3->Label1->text(), QStringLiteral("Исполнитель"));
        QCOMPARE(Form3->Label2->text(), QStringLiteral("\"Плюхарь\""));
        QCOMPARE(Form3->Label3->text(), Form3->Label1->text());
        QCOMPARE(Form3->Label4->text(), Form3->Label2->text());
    }

    void thePicturesAreBaselineJpegsOfTheirSizes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addRow("spill") << ":/pictures/spill.jpg" << QSize(227, 214);
        QTest::addRow("beakers") << ":/pictures/beakers.jpg" << QSize(248, 255);
        QTest::addRow("spill@2x") << ":/pictures/spill@2x.jpg" << QSize(454, 428);
        QTest::addRow("beakers@2x") << ":/pictures/beakers@2x.jpg" << QSize(496, 510);
    }

    void thePicturesAreBaselineJpegsOfTheirSizes() {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), size);
        QVERIFY(!image.isGrayscale());
        QVERIFY(!image.hasAlphaChannel());
        QVERIFY(isBaselineJpeg(path));
    }

    void eachPictureStandsAtItsNaturalSizeFromItsBoxCorner_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addRow("Image2") << "Image2"
                                << ":/pictures/spill.jpg";
        QTest::addRow("Image1") << "Image1"
                                << ":/pictures/beakers.jpg";
    }

    void eachPictureStandsAtItsNaturalSizeFromItsBoxCorner() {
        QFETCH(QString, name);
        QFETCH(QString, path);
        const auto* box = Form3->client()->findChild<QLabel*>(name);
        QVERIFY(box);
        const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
        const QImage window =
            Form3->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect shown = QRect(box->pos(), picture.size()).intersected(box->geometry());
        // Inside: the picture's own pixels, unscaled, from the box's top-left corner.
        for (QPoint at : {QPoint(0, 0), QPoint(picture.width() - 1, 0), QPoint(60, 100),
                          QPoint(picture.width() / 2, shown.height() - 1)}) {
            QCOMPARE(window.pixelColor(box->pos() + at), picture.pixelColor(at));
        }
        // Outside the picture but inside its box, the window's colour.
        const QRect boxRect = box->geometry();
        for (int y = boxRect.top(); y <= boxRect.bottom(); y += 7) {
            QCOMPARE(window.pixelColor(shown.right() + 1, y), Colour::SplashFace);
            QCOMPARE(window.pixelColor(boxRect.right(), y), Colour::SplashFace);
        }
        if (shown.bottom() < boxRect.bottom()) {
            QCOMPARE(window.pixelColor(shown.left() + 10, shown.bottom() + 1), Colour::SplashFace);
        }
        // The spilt-milk picture is taller than its box: its last five rows are cut off.
        if (name == QLatin1String("Image2")) {
            QCOMPARE(picture.height() - shown.height(), 5);
            QCOMPARE(window.pixelColor(box->x() + 60, boxRect.bottom() + 1), Colour::SplashFace);
        }
    }

    void everyWindowCarriesTheIcon() {
        // Set once the title screen's first frame is on the screen, which does without it.
        AWAIT_VERIFY(!QApplication::windowIcon().isNull());
        const QList<int> sizes{16, 32, 48, 64};
        QList<QSize> squares;
        for (int size : sizes) {
            squares << QSize(size, size);
        }
        QCOMPARE(QApplication::windowIcon().availableSizes(), squares);
        // Each size is the picture drawn for it, none scaled from another, in every window's
        // title bar and taskbar entry: compared as the window system is handed them.
        const auto asHanded = [](const QImage& image) {
            return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        for (Form* form : AllForms()) {
            for (int size : sizes) {
                const QImage drawn(QStringLiteral(":/pictures/icon-%1.png").arg(size));
                QVERIFY(!drawn.isNull());
                const QImage shown = form->windowIcon().pixmap(QSize(size, size), 1.0).toImage();
                QVERIFY2(
                    asHanded(shown) == asHanded(drawn),
                    qPrintable(QStringLiteral("%1 at %2 px").arg(form->objectName()).arg(size)));
            }
        }
    }

private:
    std::unique_ptr<ProgramRun> Run;
};

PLUHAR_TEST_MAIN(SplashTest)
#include "splash_test.moc"
