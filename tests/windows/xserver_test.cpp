// SPDX-License-Identifier: MIT
// The program on a real X server: the title screen over the list at start, gone after five
// seconds. Run on x_desktop.sh; with PLUHAR_SCREENSHOTS set, the screen is saved at both moments.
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
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server");
        }
    }

    void theSplashStandsInFrontForFiveSecondsThenGoes() {
        ProgramRun run;
        QVERIFY(QTest::qWaitForWindowExposed(Form2, WaitBound));
        QVERIFY(QTest::qWaitForWindowExposed(Form3, WaitBound));
        // The title screen's first frame reaches the screen a moment after it is exposed, in
        // front of the list.
        AWAIT_COMPARE(screen().pixelColor(sharedEmptyPoint()), Colour::SplashFace);
        save(screen(), "xserver-splash.png");
        QVERIFY(Form2->isVisible());

        AWAIT_VERIFY(!Form3->isVisible());
        AWAIT_COMPARE(screen().pixelColor(sharedEmptyPoint()), Colour::BtnFace());
        save(screen(), "xserver-selection.png");
        QVERIFY(Form2->isVisible());
        QCOMPARE(Form::LastFocused(), Form2);
    }
};

PLUHAR_TEST_MAIN(XServerTest)
#include "xserver_test.moc"
