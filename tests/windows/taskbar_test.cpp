// SPDX-License-Identifier: MIT
// The program as the desktop around it sees it over X: one taskbar entry at every moment of a
// run, message boxes included, and every window named by the class that the desktop entry
// gives and carrying the program's icon. Run on X servers with openbox and with xfwm4.
#include "harness.h"
#include "identity.h"
#include "solver.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

using Windows = std::vector<xcb_window_t>;

xcb_window_t idOf(const QWidget* window) {
    return static_cast<xcb_window_t>(window->winId());
}

// A panel of the test's own that lists windows as a taskbar does: every window the window
// manager manages (_NET_CLIENT_LIST) but those that ask to be left off
// (_NET_WM_STATE_SKIP_TASKBAR). On a connection and a thread of its own it looks again at every
// change of the list or of a listed window's state, also while the program's thread is busy
// inside one of its handlers, and keeps every listing it saw.
class Panel {
public:
    Panel() : Connection(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
        Root = screen->root;
        ClientList = Atom("_NET_CLIENT_LIST");
        State = Atom("_NET_WM_STATE");
        SkipTaskbar = Atom("_NET_WM_STATE_SKIP_TASKBAR");
        IcccmState = Atom("WM_STATE");
        Own = xcb_generate_id(Connection);
        xcb_create_window(Connection, XCB_COPY_FROM_PARENT, Own, Root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(Connection, Root, XCB_CW_EVENT_MASK, &events);
        xcb_flush(Connection);
        Seen.push_back(List());
        Watcher = std::thread([this] { Watch(); });
    }
    ~Panel() {
        // A message to its own window, which only this connection hears, ends the watch.
        xcb_client_message_event_t stop{};
        stop.response_type = XCB_CLIENT_MESSAGE;
        stop.format = 32;
        stop.window = Own;
        xcb_send_event(Connection, 0, Own, 0, reinterpret_cast<const char*>(&stop));
        xcb_flush(Connection);
        Watcher.join();
        xcb_disconnect(Connection);
    }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // The windows with an entry now, as the X server has them.
    Windows Entries() {
        const std::lock_guard lock(Asking);
        return List();
    }

    // Every listing seen since the last call, the last one first among them.
    std::vector<Windows> TakeSeen() {
        const std::lock_guard lock(Keeping);
        std::vector<Windows> seen;
        seen.swap(Seen);
        return seen;
    }

private:
    xcb_atom_t Atom(const char* name) {
        const auto reply = std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)>(
            xcb_intern_atom_reply(
                Connection,
                xcb_intern_atom(Connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::vector<std::uint32_t> Items(xcb_get_property_cookie_t cookie) {
        const auto reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>(
            xcb_get_property_reply(Connection, cookie, nullptr), &std::free);
        if (!reply || reply->format != 32) {
            return {};
        }
        const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return {items, items + xcb_get_property_value_length(reply.get()) / 4};
    }

    // The list, the states and whether each window is mapped, read while the server serves no
    // other client, so that they belong to one moment. A window the program has withdrawn
    // counts no more, though the window manager may list it a little longer (and may have
    // removed its state before it takes it off the list); a minimised one still counts.
    Windows List() {
        xcb_grab_server(Connection);
        const std::vector<std::uint32_t> listed =
            Items(xcb_get_property(Connection, 0, Root, ClientList, XCB_ATOM_WINDOW, 0, 1024));
        struct Questions {
            xcb_get_property_cookie_t State;
            xcb_get_property_cookie_t IcccmState;
            xcb_get_window_attributes_cookie_t Attributes;
        };
        std::vector<Questions> questions;
        for (const std::uint32_t window : listed) {
            questions.push_back(
                {xcb_get_property(Connection, 0, window, State, XCB_ATOM_ATOM, 0, 64),
                 xcb_get_property(Connection, 0, window, IcccmState, IcccmState, 0, 2),
                 xcb_get_window_attributes(Connection, window)});
        }
        Windows entries;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const std::vector<std::uint32_t> state = Items(questions[i].State);
            const std::vector<std::uint32_t> icccmState = Items(questions[i].IcccmState);
            const auto attributes =
                std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)>(
                    xcb_get_window_attributes_reply(Connection, questions[i].Attributes, nullptr),
                    &std::free);
            constexpr std::uint32_t Iconic = 3;
            const bool shown = (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED) ||
                               (!icccmState.empty() && icccmState.front() == Iconic);
            if (shown && std::find(state.begin(), state.end(), SkipTaskbar) == state.end()) {
                entries.push_back(listed[i]);
            }
            // Told of each later change of the window's state.
            const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(Connection, listed[i], XCB_CW_EVENT_MASK, &events);
        }
        xcb_ungrab_server(Connection);
        xcb_flush(Connection);
        return entries;
    }

    void Watch() {
        for (;;) {
            const auto event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>(
                xcb_wait_for_event(Connection), &std::free);
            if (!event) {
                return;
            }
            const std::uint8_t kind = event->response_type & 0x7f;
            if (kind == XCB_CLIENT_MESSAGE &&
                reinterpret_cast<const xcb_client_message_event_t*>(event.get())->window == Own) {
                return;
            }
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (kind != XCB_PROPERTY_NOTIFY ||
                (change->atom != ClientList && change->atom != State)) {
                continue;
            }
            Windows entries;
            {
                const std::lock_guard lock(Asking);
                entries = List();
            }
            const std::lock_guard lock(Keeping);
            if (Seen.empty() || Seen.back() != entries) {
                Seen.push_back(std::move(entries));
            }
        }
    }

    xcb_connection_t* Connection;
    xcb_window_t Root = 0;
    xcb_window_t Own = 0;
    xcb_atom_t ClientList = 0;
    xcb_atom_t State = 0;
    xcb_atom_t SkipTaskbar = 0;
    xcb_atom_t IcccmState = 0;
    std::mutex Asking;  // one question to the X server at a time
    std::mutex Keeping; // the listings
    std::vector<Windows> Seen;
    std::thread Watcher;
};

// The program's window that is the native `window`, if it is one.
const QWidget* widgetOf(xcb_window_t window) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::find_if(windows.begin(), windows.end(), [window](QWidget* widget) {
        return widget->internalWinId() == window;
    });
    return found == windows.end() ? nullptr : *found;
}

// The names of `windows`, for a failure's message.
QString names(const Windows& windows) {
    QStringList names;
    for (const xcb_window_t window : windows) {
        const QWidget* widget = widgetOf(window);
        names << (widget ? widget->objectName() + QLatin1Char('/') + widget->windowTitle()
                         : QStringLiteral("0x%1").arg(window, 0, 16));
    }
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// What the toolkit's connection to the X server holds for a property of `window`.
struct XProperty {
    std::string Bytes;
    std::vector<std::uint32_t> Items;
};
std::optional<XProperty> property(const QWidget* window, const char* name, xcb_atom_t type) {
    xcb_connection_t* connection =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    // Up to 1 MiB: the icon's four sizes take 30 KiB.
    const auto reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, idOf(window), XAtom(name), type, 0, 1 << 18), nullptr),
        &std::free);
    if (!reply || reply->type != type) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    XProperty value{std::string(bytes, length), {}};
    if (reply->format == 32) {
        value.Items.resize(length / 4);
        std::memcpy(value.Items.data(), bytes, value.Items.size() * 4);
    }
    return value;
}

// The value of `key` in the main group of the desktop entry the package installs.
QString desktopEntryValue(const QString& key) {
    QFile file(QStringLiteral(PLUHAR_DESKTOP_ENTRY));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    bool inMainGroup = false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
        } else if (inMainGroup && line.startsWith(key.toUtf8() + '=')) {
            return QString::fromUtf8(line.mid(key.size() + 1));
        }
    }
    return {};
}

// Where `window` fails to be named as the desktop entry names the program's windows, or to carry
// the program's icon at each of its sizes; "" where it is.
QString identityFaults(const QWidget* window) {
    QStringList faults;
    // WM_CLASS is the instance and the class, each ended by a zero byte. The instance is the
    // name the program was started by (here the test's); the class is the program's own.
    const std::optional<XProperty> wmClass = property(window, "WM_CLASS", XCB_ATOM_STRING);
    const QList<QByteArray> parts =
        wmClass ? QByteArray::fromStdString(wmClass->Bytes).split('\0') : QList<QByteArray>();
    const QString wanted = desktopEntryValue(QStringLiteral("StartupWMClass"));
    if (parts.size() < 2 || wanted.isEmpty() || QString::fromLatin1(parts[1]) != wanted) {
        faults << QStringLiteral("WM_CLASS '%1', the desktop entry's StartupWMClass '%2'")
                      .arg(QString::fromLatin1(parts.join("', '")), wanted);
    }
    // _NET_WM_ICON: width, height and that many pixels, for each size in turn.
    const std::optional<XProperty> icon = property(window, "_NET_WM_ICON", XCB_ATOM_CARDINAL);
    const std::vector<std::uint32_t> items = icon ? icon->Items : std::vector<std::uint32_t>();
    std::size_t at = 0;
    for (const int size : identity::WindowIconSizes) {
        // As a pixmap holds it: the toolkit keeps its colours premultiplied by their opacity.
        const QImage carried =
            QPixmap::fromImage(QImage(QStringLiteral(":/pictures/icon-%1.png").arg(size)))
                .toImage()
                .convertToFormat(QImage::Format_ARGB32);
        const auto pixels = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
        if (items.size() < at + 2 + pixels || items[at] != static_cast<std::uint32_t>(size) ||
            items[at + 1] != static_cast<std::uint32_t>(size)) {
            faults << QStringLiteral("no %1 x %1 icon at item %2 of %3")
                          .arg(size)
                          .arg(at)
                          .arg(items.size());
            break;
        }
        if (std::memcmp(items.data() + at + 2, carried.constBits(), pixels * 4) != 0) {
            faults << QStringLiteral("the %1 x %1 icon is not the program's").arg(size);
        }
        at += 2 + pixels;
    }
    return faults.join(QStringLiteral("; "));
}

// Where the box is not transient for the program as a whole (its client leader, which the
// window manager keeps it above every window of, and gives it the focus for) but for one window
// or none; "" where it is.
QString transienceFault(const QWidget* box, const QWidget* owner) {
    const std::optional<XProperty> transientFor =
        property(box, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    const std::optional<XProperty> leader = property(owner, "WM_CLIENT_LEADER", XCB_ATOM_WINDOW);
    if (transientFor && leader && transientFor->Items.size() == 1 &&
        transientFor->Items == leader->Items && leader->Items.front() != idOf(owner)) {
        return {};
    }
    return QStringLiteral("; the box is transient for %1, the program's leader is %2")
        .arg(transientFor && !transientFor->Items.empty() ? names({transientFor->Items.front()})
                                                          : QStringLiteral("none"),
             leader && !leader->Items.empty() ? names({leader->Items.front()})
                                              : QStringLiteral("none"));
}

} // namespace

class TaskbarTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !WindowManagerRuns()) {
            QSKIP("a taskbar lists what an X window manager manages");
        }
    }

    // A pupil's run: the title screen in front of the list, a task opened, OK pressed with the
    // boxes empty ("Error"), with a text that is not a number (the number box), task 1 solved
    // ("Information"), and back to the list. Exactly one window has a taskbar entry at each
    // step, the box's owner while a box is up (the box transient for the program as a whole),
    // and at every change that the panel saw between.
    void theProgramHasOneTaskbarEntryAtEveryMoment() {
        Panel panel;
        ProgramRun run;
        const auto onlyEntry = [&](const QWidget* window) {
            Windows entries;
            const bool one = Await([&] {
                entries = panel.Entries();
                return entries == Windows{idOf(window)};
            });
            return one ? QString()
                       : QStringLiteral("entries %1, wanted only %2")
                             .arg(names(entries), names({idOf(window)}));
        };
        const auto verifyOnlyEntry = [&](const QWidget* window) {
            const QString fault = onlyEntry(window);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        };
        QVERIFY(AwaitFrame(Form3));
        verifyOnlyEntry(Form2);
        run.EndSplash();
        verifyOnlyEntry(Form2);
        TZadForm* task = run.OpenTask(1);
        verifyOnlyEntry(task);

        // OK pressed with the two texts opens a box: its title, and what was wrong while it was
        // up ("" for nothing).
        const auto pressIntoBox = [&](const QString& from, const QString& to) {
            QString whileOpen = QStringLiteral("no box");
            BoxCloser closer(BoxCloser::Way::OkButton, [&] {
                QWidget* box = QApplication::activeModalWidget();
                QVERIFY(AwaitFrame(box));
                whileOpen = onlyEntry(task) + transienceFault(box, task);
            });
            PressOk(task, from, to);
            return std::pair{closer.Title, whileOpen};
        };
        for (const auto& [from, to] : {std::pair{QString(), QString()},
                                       std::pair{QStringLiteral("x"), QStringLiteral("2")}}) {
            const auto [title, whileOpen] = pressIntoBox(from, to);
            QVERIFY2(whileOpen.isEmpty(), qPrintable(title + QLatin1String(": ") + whileOpen));
            verifyOnlyEntry(task);
        }
        const std::vector<TPour> solution = ShortestSolution(task->Task()).value();
        for (std::size_t move = 0; move + 1 < solution.size(); ++move) {
            PressOk(task, QString::number(solution[move].From), QString::number(solution[move].To));
        }
        const auto [title, whileOpen] = pressIntoBox(QString::number(solution.back().From),
                                                     QString::number(solution.back().To));
        QCOMPARE(title, QStringLiteral("Information"));
        QVERIFY2(whileOpen.isEmpty(), qPrintable(whileOpen));
        verifyOnlyEntry(task);

        QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
        QVERIFY(AwaitFrame(Form2));
        verifyOnlyEntry(Form2);

        // Between the steps, at every change the panel saw: never an entry of a box or of the
        // title screen, and two only while the list and a task window take each other's place.
        // The window flow maps the window that comes, runs its activation handler and only then
        // hides the one that goes, and the window manager takes a mapping and an unmapping in
        // turn: for some milliseconds both are on the screen.
        for (const Windows& entries : panel.TakeSeen()) {
            const auto isTask = [](xcb_window_t window) {
                return qobject_cast<const TZadForm*>(widgetOf(window)) != nullptr;
            };
            const auto isList = [](xcb_window_t window) { return window == idOf(Form2); };
            const bool one = entries.size() == 1 && (isList(entries[0]) || isTask(entries[0]));
            const bool swap = entries.size() == 2 &&
                              std::any_of(entries.begin(), entries.end(), isList) &&
                              std::any_of(entries.begin(), entries.end(), isTask);
            QVERIFY2(entries.empty() || one || swap, qPrintable(names(entries)));
        }
    }

    // Every window, and each kind of box, is of the class that the desktop entry names
    // (StartupWMClass), which ties it to the entry's name and icon in docks, switchers and task
    // managers that group by application, and carries the program's icon.
    void everyWindowIsOfTheDesktopEntrysClassWithTheIcon() {
        ProgramRun run;
        const auto verifyNamed = [](const QWidget* window) {
            const QString faults = identityFaults(window);
            QVERIFY2(faults.isEmpty(), qPrintable(window->objectName() + ": " + faults));
        };
        QVERIFY(AwaitFrame(Form3));
        verifyNamed(Form3);
        verifyNamed(Form2);
        run.EndSplash();
        for (int number = 2; number <= TaskCount; ++number) {
            TZadForm* task = run.OpenTask(number);
            verifyNamed(task);
            QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
            QVERIFY(AwaitFrame(Form2));
        }
        TZadForm* task = run.OpenTask(1);
        verifyNamed(task);
        for (const auto& [from, to] : {std::pair{QString(), QString()},
                                       std::pair{QStringLiteral("x"), QStringLiteral("2")}}) {
            QString faults = QStringLiteral("no box");
            BoxCloser closer(BoxCloser::Way::OkButton, [&] {
                QWidget* box = QApplication::activeModalWidget();
                QVERIFY(AwaitFrame(box));
                faults = identityFaults(box);
            });
            PressOk(task, from, to);
            QVERIFY(closer.Seen);
            QVERIFY2(faults.isEmpty(), qPrintable(closer.Title + ": " + faults));
        }
    }
};

PLUHAR_TEST_MAIN(TaskbarTest)
#include "taskbar_test.moc"
