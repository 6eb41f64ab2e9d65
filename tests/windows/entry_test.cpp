// SPDX-License-Identifier: MIT
// The program's own start on a real X server: its screen shows the complete title screen, and
// once that has gone the complete list, exactly as the committed pictures of the windows.
#include "form.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>

using namespace pluhar;

namespace {

// Outer sizes of the title screen and the list; without a window manager the client area
// stands where the frame would.
constexpr QSize SplashOuter{701, 595};
constexpr QSize ListOuter{699, 570};

// The client area of a window of `outer` size at its first, centred showing, as the screen
// shows it now.
QImage shownClient(QSize outer, QSize client) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint at = CentredPosition(outer, screen->virtualGeometry());
    return screen->grabWindow(0, at.x(), at.y(), client.width(), client.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage picture(const char* name) {
    return QImage(QStringLiteral(PLUHAR_DOCS "/%1.png").arg(QLatin1String(name)))
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

class EntryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server");
        }
    }

    void theScreenShowsTheTitleScreenWholeThenTheListWhole() {
        const QImage splash = picture("splash");
        const QImage list = picture("selection");
        QVERIFY(!splash.isNull() && !list.isNull());

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(PLUHAR_PROGRAM), {});
        QVERIFY(program.waitForStarted(5000));
        // Whatever the first frame is, from some moment on the title screen stands there whole,
        // with the list, painted after that frame, wholly behind it.
        QTRY_VERIFY_WITH_TIMEOUT(shownClient(SplashOuter, splash.size()) == splash, 4000);
        QTest::qWait(300);
        QCOMPARE(shownClient(SplashOuter, splash.size()), splash);
        // Five seconds after the start the title screen goes and the list shows, painted.
        QTRY_VERIFY_WITH_TIMEOUT(shownClient(ListOuter, list.size()) == list, 10000);

        program.terminate();
        QVERIFY(program.waitForFinished(5000));
    }
};

QTEST_MAIN(EntryTest)
#include "entry_test.moc"
