// SPDX-License-Identifier: MIT
// A word dragged out of a statement box onto another program's window with the pointer moving in
// a few coarse steps, as a touch screen, a pen or a remote desktop moves it: the drag ends when
// the button comes up, the program holds no grab of the pointer and shows no drag icon, and the
// next click on the other program's window reaches it. Through a real X server (xdotool).
#include "harness.h"
#include "program.h"
#include "unit2.h"

#include <QCoreApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

// Another program on the X server: a window of its own at a place of its own, which notes the
// presses that reach it and can try to take the pointer.
class OtherProgram {
public:
    explicit OtherProgram(QRect place) : Connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(Connection)) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
        Window = xcb_generate_id(Connection);
        // Placed by itself, as a panel or a popup of another program is.
        const uint32_t values[] = {screen->white_pixel, 1,
                                   XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(Connection, XCB_COPY_FROM_PARENT, Window, screen->root,
                          static_cast<int16_t>(place.x()), static_cast<int16_t>(place.y()),
                          static_cast<uint16_t>(place.width()),
                          static_cast<uint16_t>(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(Connection, Window);
        xcb_flush(Connection);
    }
    ~OtherProgram() { xcb_disconnect(Connection); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool Connected() const { return !xcb_connection_has_error(Connection); }

    // Whether the window is on the screen and a press has reached it since the last call.
    bool Exposed() {
        Read();
        return Shown;
    }
    bool Pressed() {
        Read();
        return std::exchange(Presses, 0) > 0;
    }

    // Whether this program can take the pointer, which it cannot while another holds it.
    bool CanGrabPointer() {
        std::unique_ptr<xcb_grab_pointer_reply_t, decltype(&std::free)> reply(
            xcb_grab_pointer_reply(Connection,
                                   xcb_grab_pointer(Connection, 0, Window, 0, XCB_GRAB_MODE_ASYNC,
                                                    XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE,
                                                    XCB_CURSOR_NONE, XCB_CURRENT_TIME),
                                   nullptr),
            &std::free);
        const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        if (grabbed) {
            xcb_ungrab_pointer(Connection, XCB_CURRENT_TIME);
            xcb_flush(Connection);
        }
        return grabbed;
    }

private:
    void Read() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(Connection)) {
            switch (event->response_type & 0x7f) {
            case XCB_EXPOSE:
                Shown = true;
                break;
            case XCB_BUTTON_PRESS:
                ++Presses;
                break;
            default:
                break;
            }
            std::free(event);
        }
    }

    xcb_connection_t* Connection;
    xcb_window_t Window = XCB_WINDOW_NONE;
    bool Shown = false;
    int Presses = 0;
};

// The toolkit's drag icon, while it is on the screen.
bool dragIconShown() {
    for (const QWindow* window : QGuiApplication::allWindows()) {
        if (window->isVisible() &&
            QLatin1String(window->metaObject()->className()) == "QShapedPixmapWindow") {
            return true;
        }
    }
    return false;
}

// Follows a drag out of `box`: whether its icon came up, and the turns of the box's timer after
// it went. A drag still going on with no button held once the wait's bound has passed is
// cancelled, and noted, so that the test can say so rather than hang.
class DragWatch : public QObject {
public:
    explicit DragWatch(QPlainTextEdit* box) : Box(box) {
        QCoreApplication::instance()->installEventFilter(this);
        connect(&Look, &QTimer::timeout, this, [this] { Dragged = Dragged || dragIconShown(); });
        Look.start(5);
        Bound.setSingleShot(true);
        connect(&Bound, &QTimer::timeout, this, [this] {
            if (dragIconShown()) {
                Stuck = true;
                QDrag::cancel();
            }
        });
        Bound.start(WaitBound);
    }

    bool Dragged = false;
    bool Stuck = false;
    // The turns of the box's timer since the drag's icon went.
    int TicksAfterDrag = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == Box && event->type() == QEvent::Timer && Dragged && !dragIconShown()) {
            ++TicksAfterDrag;
            // Once stuck, the box's timer would start the drag anew at every turn.
            if (Stuck) {
                QDrag::cancel();
                return true;
            }
        }
        return false;
    }

private:
    QPlainTextEdit* Box;
    QTimer Look;
    QTimer Bound;
};

QStringList at(QPoint point) {
    return {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())};
}

} // namespace

class CoarseDragTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server");
        }
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
                 "xdotool is needed");
        Run = std::make_unique<ProgramRun>();
        Run->EndSplash();
    }

    void cleanupTestCase() { Run.reset(); }

    void theDragEndsWithItsButton_data() {
        QTest::addColumn<int>("row");
        QTest::addRow("read-only statement box") << 1;
        QTest::addRow("editable statement box") << 2;
    }

    void theDragEndsWithItsButton() {
        QFETCH(int, row);
        QPlainTextEdit* memo = row == 1 ? Form2->Memo1 : Form2->Memo2;
        QVERIFY(ReadyForInput(Form2));
        QVERIFY(SettleWindowManager());
        // A word in the middle of the box's first line.
        QTextCursor word(memo->document());
        word.movePosition(QTextCursor::NextWord, QTextCursor::MoveAnchor, 2);
        const QPoint from =
            memo->viewport()->mapToGlobal(memo->cursorRect(word).center() + QPoint(3, 0));
        // Seven steps of about 160 pixels, onto the other program's window.
        const QPoint step(130, 90);
        const QPoint to = from + step * 7;
        OtherProgram other(QRect(to - QPoint(60, 60), QSize(120, 120)));
        QVERIFY(other.Connected());
        QVERIFY(Await([&] { return other.Exposed() && TopmostAt(Form2, from); }));

        QStringList hands = at(from);
        // A double click selects the word; the press that drags it comes after the time of a
        // triple click.
        hands << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2")
              << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.8")
              << QStringLiteral("mousedown") << QStringLiteral("1");
        for (int n = 1; n <= 7; ++n) {
            hands << QStringLiteral("sleep") << QStringLiteral("0.03") << at(from + step * n);
        }
        hands << QStringLiteral("mouseup") << QStringLiteral("1");
        DragWatch watch(memo);
        // Given from outside while the program runs on.
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), hands);
        QVERIFY(Await([&] { return xdotool.state() == QProcess::NotRunning; }));
        QCOMPARE(xdotool.exitCode(), 0);
        QVERIFY(SettleWindowSystem());
        QVERIFY(watch.Dragged);
        // The toolkit scrolls a selection dragged beyond its box by a timer of the box's own:
        // once it has had its turn after the button came up, the drag has had every chance to
        // start again.
        QVERIFY(Await([&] { return watch.TicksAfterDrag > 0 || watch.Stuck; }));
        QVERIFY(SettleWindowSystem());
        QVERIFY2(!watch.Stuck, "a drag went on with no button held");
        QVERIFY(!dragIconShown());
        QVERIFY(other.CanGrabPointer());
        QVERIFY(RunXTool(QStringLiteral("xdotool"),
                         at(to) << QStringLiteral("click") << QStringLiteral("1")));
        QVERIFY(Await([&] { return other.Pressed(); }));
        QVERIFY(!watch.Stuck);
    }

private:
    std::unique_ptr<ProgramRun> Run;
};

PLUHAR_TEST_MAIN(CoarseDragTest)
#include "coarse_drag_test.moc"
