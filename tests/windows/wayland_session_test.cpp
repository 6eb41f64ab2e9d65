// SPDX-License-Identifier: MIT
// The program in a Wayland session whose X server is reachable: after the program's own choice
// of platform it runs on X, and on the compositor's screen the title screen covers the list,
// also when the list is activated during the splash period. Run it inside weston (in_weston.sh).
#include "harness.h"
#include "look.h"
#include "platform.h"
#include "unit3.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QtGlobal>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

constexpr int ShooterTimeout = 10'000; // ms

// What the compositor shows on its output, as weston's screenshooter saves it in the current
// folder; a null picture when it could not. The program's events go on meanwhile, as the
// compositor may wait for its windows.
QImage compositorScreen() {
    QProcess shooter;
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    QElapsedTimer waited;
    waited.start();
    while (shooter.state() != QProcess::NotRunning && waited.elapsed() < ShooterTimeout) {
        QTest::qWait(10);
    }
    if (shooter.state() != QProcess::NotRunning) {
        shooter.kill();
        shooter.waitForFinished();
    }
    if (shooter.exitStatus() != QProcess::NormalExit || shooter.exitCode() != 0) {
        qWarning() << "weston-screenshooter:" << shooter.errorString()
                   << shooter.readAllStandardError();
        return {};
    }
    QImage picture;
    QDir folder = QDir::current();
    for (const QString& name : folder.entryList({QStringLiteral("wayland-screenshot*.png")})) {
        picture.load(folder.filePath(name));
        folder.remove(name);
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}

// The share of `area` on the compositor's screen that shows `colour`; 0 when no picture came.
// Xwayland runs rootless on weston's one output: X's screen coordinates are the compositor's.
double shareIn(const QRect& area, const QColor& colour) {
    const QImage screen = compositorScreen();
    const QRect inside = area.intersected(screen.rect());
    if (inside.isEmpty()) {
        return 0;
    }
    const QRgb wanted = colour.rgb();
    qint64 count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            count += screen.pixel(x, y) == wanted ? 1 : 0;
        }
    }
    return static_cast<double>(count) / static_cast<double>(area.width() * area.height());
}

// Of the list's face, nothing shows beside the controls when covered; about four fifths of its
// area when it is in view. The compositor shows a change some frames after the program made it.
constexpr double CoveredShare = 0.01;
constexpr double InViewShare = 0.5;
constexpr int CompositorDelay = 15'000; // ms, on a busy machine with a sanitizer
// Long enough for the compositor to show a raised list, short of the splash period.
constexpr int WatchedAfterActivation = 3'000; // ms

} // namespace

class WaylandSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), "not in a Wayland session");
        QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        SetUpApplication();
        QVERIFY2(!compositorScreen().isNull(), "weston-screenshooter gave no picture");
    }

    void theTitleScreenCoversTheListUntilItsTimeIsUp() {
        ProgramRun run;
        ActivationCounter count;
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        QVERIFY(QTest::qWaitForWindowExposed(Form3));
        const QRect list = Form2->frameGeometry();
        QVERIFY(Form3->frameGeometry().contains(list));
        QTRY_VERIFY_WITH_TIMEOUT(shareIn(list, Colour::SplashFace) > InViewShare, CompositorDelay);
        QVERIFY(shareIn(list, Colour::BtnFace()) < CoveredShare);

        // The pupil activates the list: the window system raises it, and its activation
        // handler brings the title screen back in front of it, where it stays. The splash
        // period starts afresh, so that it lasts while the screen is watched.
        Form3->Timer1->start();
        Form2->activateWindow();
        QTRY_COMPARE(count[Form2], 1);
        QTRY_COMPARE(Form::LastFocused(), Form3);
        QElapsedTimer watched;
        watched.start();
        while (watched.elapsed() < WatchedAfterActivation) {
            QVERIFY(shareIn(list, Colour::SplashFace) > InViewShare);
            QVERIFY(shareIn(list, Colour::BtnFace()) < CoveredShare);
            QTest::qWait(100);
        }
        QVERIFY(Form3->Timer1->isActive());
        QCOMPARE(Form::LastFocused(), Form3);
        QCOMPARE(QGuiApplication::focusWindow(), Form3->windowHandle());

        // Once the splash period is over the list is in view where it was measured, so the
        // rectangle checked above is the list's own, and the list is the active window.
        QTRY_VERIFY_WITH_TIMEOUT(!Form3->isVisible(), 7000);
        QTRY_VERIFY_WITH_TIMEOUT(shareIn(list, Colour::BtnFace()) > InViewShare, CompositorDelay);
        QTRY_COMPARE(QGuiApplication::focusWindow(), Form2->windowHandle());
        QCOMPARE(Form::LastFocused(), Form2);
    }
};

// The platform is chosen before the application exists, as the program's entry does it.
int main(int argc, char* argv[]) {
    AskForPlatform();
    QApplication application(argc, argv);
    WaylandSessionTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "wayland_session_test.moc"
