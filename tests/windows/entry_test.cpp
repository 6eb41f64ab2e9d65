// SPDX-License-Identifier: MIT
// The program's own start on a real X server: its screen shows the complete title screen, and
// once that has gone the complete list, exactly as the committed pictures of the windows.
#include "form.h"
#include "harness.h"
#include "look.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace pluhar;
using namespace pluhar::harness;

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

// The reply to an X request, freed with it.
template <typename Reply> using XReply = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> XReply<Reply> owned(Reply* reply) {
    return XReply<Reply>(reply, &std::free);
}

// The captions of the mapped windows on the X server that carry an icon, bottom to top: the
// program's, once it has set the icon it sets after the title screen's first frame.
QStringList iconedWindowsBottomUp() {
    xcb_connection_t* x = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_atom_t icon = XAtom("_NET_WM_ICON");
    const xcb_atom_t name = XAtom("_NET_WM_NAME");
    const xcb_atom_t utf8 = XAtom("UTF8_STRING");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    QStringList captions;
    const auto tree = owned(xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr));
    if (!tree) {
        return captions;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int child = 0; child < xcb_query_tree_children_length(tree.get()); ++child) {
        const xcb_window_t window = children[child];
        const auto attributes = owned(
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr));
        const auto iconValue = owned(xcb_get_property_reply(
            x, xcb_get_property(x, 0, window, icon, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !iconValue ||
            xcb_get_property_value_length(iconValue.get()) == 0) {
            continue;
        }
        const auto caption = owned(
            xcb_get_property_reply(x, xcb_get_property(x, 0, window, name, utf8, 0, 256), nullptr));
        captions << (caption ? QString::fromUtf8(
                                   static_cast<const char*>(xcb_get_property_value(caption.get())),
                                   xcb_get_property_value_length(caption.get()))
                             : QString());
    }
    return captions;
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
        QVERIFY(program.waitForStarted(WaitBound));
        // Whatever the first frame is, from some moment on the title screen stands there whole,
        // with the list, painted after that frame, wholly behind it.
        AWAIT_VERIFY(shownClient(SplashOuter, splash.size()) == splash);
        // Once the first frame is out, the program sets its windows' icon and lets the list
        // paint: the list stays below the title screen, which stays whole.
        AWAIT_COMPARE(iconedWindowsBottomUp(),
                      QStringList({QStringLiteral("Выберите задание"), ApplicationTitle}));
        QCOMPARE(shownClient(SplashOuter, splash.size()), splash);
        // Five seconds after the start the title screen goes and the list shows, painted.
        AWAIT_VERIFY(shownClient(ListOuter, list.size()) == list);

        program.terminate();
        QVERIFY(program.waitForFinished(WaitBound));
    }
};

PLUHAR_TEST_MAIN(EntryTest)
#include "entry_test.moc"
