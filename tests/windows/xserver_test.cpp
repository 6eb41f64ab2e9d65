// SPDX-License-Identifier: MIT
// The program on a real X server: the title screen over the list at start, gone after five
// seconds. Run under Xvfb; with PLUHAR_SCREENSHOTS set, the screen is saved at both moments.
#include "harness.h"
#include "look.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

QImage screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// A point inside the client area of both windows, away from every control.
QPoint sharedEmptyPoint() {
    return Form2->mapToGlobal(QPoint(300, 8));
}

void save(const QImage& image, const char* name) {
    const QByteArray folder = qgetenv("PLUHAR_SCREENSHOTS");
    if (!folder.isEmpty()) {
        image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
    }
}

} // namespace

class XServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        SetUpApplication();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server");
        }
    }

    void theSplashStandsInFrontForFiveSecondsThenGoes() {
        ProgramRun run;
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        QVERIFY(QTest::qWaitForWindowExposed(Form3));
        QTest::qWait(500);
        const QImage during = screen();
        save(during, "xserver-splash.png");
        QCOMPARE(during.pixelColor(sharedEmptyPoint()), Colour::SplashFace);
        QVERIFY(Form2->isVisible());

        QTRY_VERIFY_WITH_TIMEOUT(!Form3->isVisible(), 7000);
        QTest::qWait(500);
        const QImage after = screen();
        save(after, "xserver-selection.png");
        QCOMPARE(after.pixelColor(sharedEmptyPoint()), Colour::BtnFace());
        QVERIFY(Form2->isVisible());
        QCOMPARE(Form::LastFocused(), Form2);
    }
};

QTEST_MAIN(XServerTest)
#include "xserver_test.moc"
