// SPDX-License-Identifier: MIT
// The program in a Wayland session whose X server is reachable: after the program's own choice
// of platform it runs on X, and on the compositor's screen the title screen covers the list,
// also when the list is activated during the splash period. Run it inside weston (in_weston.sh).
#include "harness.h"
#include "look.h"
#include "unit3.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QtGlobal>

#include <vector>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

// What the compositor shows on its output, as weston's screenshooter saves it in the current
// folder; a null picture when it could not. The program's events go on meanwhile, as the
// compositor may wait for its windows.
QImage compositorScreen() {
    QProcess shooter;
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!Await([&shooter] { return shooter.state() == QProcess::NotRunning; })) {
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

// What a picture of the compositor's screen shows in the list's place: the share of its area
// in the title screen's face colour and in the list's.
struct Look {
    qint64 At = 0; // ms since the watch began
    double Splash = 0;
    double List = 0;
};

Look lookAt(const QImage& screen, const QRect& area, qint64 at) {
    Look look{at};
    // Xwayland runs rootless on weston's one output: X's screen coordinates are the compositor's.
    const QRect inside = area.intersected(screen.rect());
    const QRgb splash = Colour::SplashFace.rgb();
    const QRgb list = Colour::BtnFace().rgb();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            look.Splash += pixel == splash ? 1 : 0;
            look.List += pixel == list ? 1 : 0;
        }
    }
    const double whole = static_cast<double>(area.width()) * area.height();
    look.Splash /= whole;
    look.List /= whole;
    return look;
}

// Of the list's face, nothing shows beside the controls when covered; about four fifths of its
// area when it is in view.
constexpr double CoveredShare = 0.01;
constexpr double InViewShare = 0.5;

bool splashCovers(const Look& look) {
    return look.Splash > InViewShare && look.List < CoveredShare;
}

bool listInView(const Look& look) {
    return look.List > InViewShare;
}

// Watches the list's place on the compositor's screen. A failed expectation names what the
// screen showed meanwhile and leaves the last picture beside the test's log, as the reason lies
// in the compositor's stacking, which the program cannot see.
class Watch {
public:
    explicit Watch(const QRect& area) : Area(area) { Since.start(); }

    // Looks until `holds` is true of one picture: the compositor shows a change some frames
    // after the program made it, later on a busy machine.
    bool AwaitLook(bool (*holds)(const Look&)) {
        return Await([this, holds] { return holds(Take()); });
    }

    // True when `holds` is true of every picture taken, one after another, during `period` ms
    // (of one picture when it is 0): a watch over what the compositor shows meanwhile.
    bool Keeps(bool (*holds)(const Look&), int period) {
        const qint64 end = Since.elapsed() + period;
        do {
            if (!holds(Take())) {
                return false;
            }
        } while (Since.elapsed() < end);
        return true;
    }

    // The looks so far; the last picture is kept beside the test's log.
    QByteArray Report() const {
        QString kept = QStringLiteral("none");
        const QString folder = qEnvironmentVariable("PLUHAR_TEST_OUTPUT");
        if (!folder.isEmpty() && !Last.isNull()) {
            kept = QDir(folder).filePath(QStringLiteral("wayland_session_last.png"));
            Last.save(kept);
        }
        // Consecutive looks alike are told once, with the time of the first and the last.
        const auto shares = [](const Look& look) {
            return QByteArray::number(look.Splash, 'f', 2) + "/" +
                   QByteArray::number(look.List, 'f', 2);
        };
        QByteArray text = "the list's place " + Rectangle(Area) +
                          " showed (ms: title screen's share / list's share):";
        for (std::size_t first = 0; first < Looks.size();) {
            std::size_t last = first;
            while (last + 1 < Looks.size() && shares(Looks[last + 1]) == shares(Looks[first])) {
                ++last;
            }
            text += " " + QByteArray::number(Looks[first].At) + "-" +
                    QByteArray::number(Looks[last].At) + ": " + shares(Looks[first]) + ";";
            first = last + 1;
        }
        return text + " last picture: " + kept.toUtf8();
    }

private:
    static QByteArray Rectangle(const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .toUtf8();
    }

    const Look& Take() {
        Last = compositorScreen();
        Looks.push_back(lookAt(Last, Area, Since.elapsed()));
        return Looks.back();
    }

    QRect Area;
    QElapsedTimer Since;
    std::vector<Look> Looks;
    QImage Last;
};

// Long enough for the compositor to show a list raised once more.
constexpr int WatchedAfterActivation = 3'000; // ms
// The title screen's period, held while the compositor is watched however slow it is; the
// test ends it when it has seen what it needs.
constexpr int HeldSplashPeriod = 600'000; // ms

} // namespace

class WaylandSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), "not in a Wayland session");
        QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(!compositorScreen().isNull(), "weston-screenshooter gave no picture");
    }

    void theTitleScreenCoversTheListUntilItsTimeIsUp() {
        ProgramRun run;
        Form3->Timer1->start(HeldSplashPeriod);
        ActivationCounter count;
        QVERIFY(QTest::qWaitForWindowExposed(Form2, WaitBound));
        QVERIFY(QTest::qWaitForWindowExposed(Form3, WaitBound));
        const QRect list = Form2->frameGeometry();
        QVERIFY(Form3->frameGeometry().contains(list));
        // Under load weston may map the list after the title screen, although the program
        // mapped it first, and activate it; the list's handler then brings the title screen
        // back once the form layer has judged that report.
        Watch screen(list);
        if (!screen.AwaitLook(splashCovers)) {
            QFAIL(screen.Report().constData());
        }
        // The platform's reports of start-up delivered, and the layer's requests settled.
        QVERIFY(SettleWindowSystem());
        AWAIT_VERIFY(!Form::RequestsPending());
        QVERIFY(SettleWindowSystem());
        if (!screen.Keeps(splashCovers, 0)) {
            QFAIL(screen.Report().constData());
        }
        const int listActivations = count[Form2];

        // The compositor puts the list in front and activates it, as on a click of the pupil's
        // (here the list is unmapped and mapped again, which weston answers the same way; the
        // list's handler runs on that activation). The handler brings the title screen back in
        // front of the list, where it stays, and the two windows do not take turns.
        Form2->QWidget::hide();
        Form2->QWidget::show();
        AWAIT_COMPARE(count[Form2], listActivations + 1);
        AWAIT_COMPARE(Form::LastFocused(), Form3);
        if (!screen.AwaitLook(splashCovers)) {
            QFAIL(screen.Report().constData());
        }
        if (!screen.Keeps(splashCovers, WatchedAfterActivation)) {
            QFAIL(screen.Report().constData());
        }
        QVERIFY(Form3->Timer1->isActive());
        QCOMPARE(count[Form2], listActivations + 1);
        QCOMPARE(Form::LastFocused(), Form3);
        QCOMPARE(QGuiApplication::focusWindow(), Form3->windowHandle());

        // Once the splash period is over the list is in view where it was measured, so the
        // rectangle checked above is the list's own, and the list is the active window.
        run.EndSplash();
        QVERIFY(!Form3->isVisible());
        if (!screen.AwaitLook(listInView)) {
            QFAIL(screen.Report().constData());
        }
        AWAIT_COMPARE(QGuiApplication::focusWindow(), Form2->windowHandle());
        QCOMPARE(Form::LastFocused(), Form2);
    }
};

// The platform is chosen as the program's entry chooses it.
PLUHAR_TEST_MAIN(WaylandSessionTest)
#include "wayland_session_test.moc"
