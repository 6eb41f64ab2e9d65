// SPDX-License-Identifier: MIT
// What the program needs to know of the window manager it runs under, and what it asks of it.
#include "window_manager.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#if PLUHAR_XCB
#include "x_library.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#endif

namespace pluhar {

namespace {

#if PLUHAR_XCB
// The toolkit's connection to the X server, with the questions the program asks over it.
// Errors come back here, not to the toolkit's event queue: a window left behind by a window
// manager that has gone is no fault of the program's.
class XServer : public XConnection {
public:
    // The X server the toolkit is connected to, or nothing on another platform.
    static const XServer* Get() {
        static const std::optional<XServer> server =
            ToolkitXConnection() ? std::optional(XServer{*ToolkitXConnection()}) : std::nullopt;
        return server ? &*server : nullptr;
    }

    // A property's value, at most 4 KiB of it, or nothing when it is absent or of another type.
    std::optional<std::string> Property(xcb_window_t window, xcb_atom_t name,
                                        xcb_atom_t type) const {
        xcb_generic_error_t* error = nullptr;
        const auto reply = OwnedReply(
            X.GetPropertyReply(Connection,
                               X.GetProperty(Connection, 0, window, name, type, 0, 1024), &error),
            error);
        if (!reply || reply->type != type) {
            return std::nullopt;
        }
        const auto* bytes = static_cast<const char*>(X.PropertyValue(reply.get()));
        return std::string(bytes, static_cast<std::size_t>(X.PropertyValueLength(reply.get())));
    }

    // The 32-bit items of a property.
    std::vector<std::uint32_t> Items(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const {
        const std::optional<std::string> value = Property(window, name, type);
        std::vector<std::uint32_t> items(value ? value->size() / 4 : 0);
        if (!items.empty()) {
            std::memcpy(items.data(), value->data(), items.size() * 4);
        }
        return items;
    }

    bool Supported(const char* name) const {
        const auto items = Items(Root, Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
        return std::find(items.begin(), items.end(), Atom(name)) != items.end();
    }

    // A message to the window manager about `window`, as the window-manager hints ask.
    void Tell(xcb_window_t window, xcb_atom_t type) const {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        X.SendEvent(Connection, 0, Root,
                    XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                    reinterpret_cast<const char*>(&event));
        X.Flush(Connection);
    }

    void SetItems(xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                  const std::vector<std::uint32_t>& items) const {
        X.ChangeProperty(Connection, XCB_PROP_MODE_REPLACE, window, name, type, 32,
                         static_cast<std::uint32_t>(items.size()), items.data());
    }

    // Holds the X server for the program alone, so that no other client (the window manager)
    // sees what the program asks of it meanwhile until it has all been asked.
    class Held {
    public:
        explicit Held(const XServer& x) : X(x) { X.X.GrabServer(X.Connection); }
        ~Held() {
            X.X.UngrabServer(X.Connection);
            X.X.Flush(X.Connection);
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        const XServer& X;
    };

    void SetAtoms(xcb_window_t window, xcb_atom_t name,
                  const std::vector<xcb_atom_t>& atoms) const {
        X.ChangeProperty(Connection, XCB_PROP_MODE_REPLACE, window, name, XCB_ATOM_ATOM, 32,
                         static_cast<std::uint32_t>(atoms.size()), atoms.data());
        X.Flush(Connection);
    }

    // Adds `events` to the events of `window` that the X server sends the program.
    void AddEvents(xcb_window_t window, std::uint32_t events) const {
        xcb_generic_error_t* error = nullptr;
        const auto attributes =
            OwnedReply(X.GetWindowAttributesReply(
                           Connection, X.GetWindowAttributes(Connection, window), &error),
                       error);
        if (!attributes) {
            return;
        }
        const std::uint32_t mask = attributes->your_event_mask | events;
        X.ChangeWindowAttributes(Connection, window, XCB_CW_EVENT_MASK, &mask);
        X.Flush(Connection);
    }
};

// The running X window manager's check window, where it names itself; nothing where none runs
// (or not on X). The one place that asks whether one runs.
std::optional<xcb_window_t> xWindowManager(const XServer* x) {
    const auto check = x ? x->Items(x->Root, x->Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW)
                         : std::vector<std::uint32_t>();
    return check.size() == 1 ? std::optional(check.front()) : std::nullopt;
}

// Whether the window manager answers the question of a frame before mapping: what it says of
// itself, asked once, until it lets a question go unanswered.
bool& framesAnswered() {
    const XServer* x = XServer::Get();
    static bool answered = xWindowManager(x) && x->Supported("_NET_REQUEST_FRAME_EXTENTS");
    return answered;
}

// Marks a window whose frame has been asked early and not yet taken, with the native window
// asked about: its question is not asked a second time. Kept on the window, so that it goes
// with it; a native window made anew meanwhile is asked about anew.
constexpr char FrameAskedEarly[] = "pluharFrameAskedEarly";

// The kind of X event a native event of the toolkit is (one sent by another client counts as
// the same kind), or nothing when it is not an X event.
std::optional<std::uint8_t> xEventKind(const QByteArray& eventType, void* message) {
    if (eventType != "xcb_generic_event_t") {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(
        static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f);
}
#endif

} // namespace

#if PLUHAR_XCB
namespace {
// Whether the X window manager is weston's, asked once.
bool underWeston() {
    static const bool weston = [] {
        const XServer* x = XServer::Get();
        const std::optional<xcb_window_t> check = xWindowManager(x);
        return check &&
               x->Property(*check, x->Atom("_NET_WM_NAME"), x->Atom("UTF8_STRING")) == "Weston WM";
    }();
    return weston;
}
} // namespace
#endif

traffic::RaisePolicy WindowManagerRaisePolicy() {
#if PLUHAR_XCB
    return underWeston() ? traffic::RaisePolicy::OnlyByMapping : traffic::RaisePolicy::OnRequest;
#else
    return traffic::RaisePolicy::OnRequest;
#endif
}

bool WindowManagerTellsFrames() {
#if PLUHAR_XCB
    static const bool told =
        xWindowManager(XServer::Get()) && XServer::Get()->Supported("_NET_FRAME_EXTENTS");
    return told;
#else
    return false;
#endif
}

bool WindowManagerFrames() {
#if PLUHAR_XCB
    return xWindowManager(XServer::Get()).has_value();
#else
    return false;
#endif
}

std::optional<QMargins> FrameBeforeMapping(QWidget* window) {
#if PLUHAR_XCB
    const XServer* x = XServer::Get();
    if (!framesAnswered()) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t extents = x->Atom("_NET_FRAME_EXTENTS");
    if (window->property(FrameAskedEarly) != QVariant::fromValue(id)) {
        x->Tell(id, x->Atom("_NET_REQUEST_FRAME_EXTENTS"));
    }
    window->setProperty(FrameAskedEarly, QVariant());
    // The window manager sets the property when it has read the request, one round trip to it.
    const auto deadline = std::chrono::steady_clock::now() + FrameAnswerBound;
    do {
        const auto items = x->Items(id, extents, XCB_ATOM_CARDINAL);
        if (items.size() == 4) { // left, right, top, bottom
            return QMargins(static_cast<int>(items[0]), static_cast<int>(items[2]),
                            static_cast<int>(items[1]), static_cast<int>(items[3]));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    } while (std::chrono::steady_clock::now() < deadline);
    // One that leaves the question unanswered once (fluxbox's) does so every time: the later
    // windows are not kept waiting for it.
    framesAnswered() = false;
    return std::nullopt;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

FrameCentring CentringFor(const std::optional<QMargins>& told) {
    if (told) {
        return FrameCentring::ByToldFrame;
    }
#if PLUHAR_XCB
    // Weston's window manager puts a window where it was made and reads no gravity.
    if (WindowManagerFrames() && !underWeston()) {
        return FrameCentring::ByWindowManager;
    }
#endif
    return FrameCentring::ByAssumedFrame;
}

void MapWithHints(QWidget* window, const MappingHints& hints, const std::function<void()>& map) {
#if PLUHAR_XCB
    // Weston's window manager places a transient window itself, wherever the program put it,
    // and stacks the windows by their mapping alone: there the owner is not told.
    const QWidget* told = underWeston() ? nullptr : hints.Owner;
#else
    const QWidget* told = hints.Owner;
#endif
    QWindow* handle = window->windowHandle();
    if (handle && told) {
        handle->setTransientParent(told->windowHandle());
    }
#if PLUHAR_XCB
    const XServer* x = XServer::Get();
    const xcb_window_t owner = told ? told->internalWinId() : 0;
    if (!x || (!hints.CentreGravity && !owner)) {
        map();
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    const XServer::Held held(*x);
    map();
    if (owner) {
        x->SetItems(id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, {owner});
    }
    if (hints.CentreGravity) {
        // The size hints as the toolkit wrote them, with the gravity in place of its own.
        std::vector<std::uint32_t> sizeHints =
            x->Items(id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
        constexpr std::size_t GravityItem = 17;
        constexpr std::uint32_t GravityGiven = 1U << 9; // PWinGravity
        sizeHints.resize(std::max(sizeHints.size(), GravityItem + 1));
        sizeHints[0] |= GravityGiven;
        sizeHints[GravityItem] = XCB_GRAVITY_CENTER;
        x->SetItems(id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, sizeHints);
    }
#else
    map();
#endif
}

void AskFrameEarly(QWidget* window) {
#if PLUHAR_XCB
    const XServer* x = XServer::Get();
    if (!framesAnswered()) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (window->property(FrameAskedEarly) != QVariant::fromValue(id)) {
        window->setProperty(FrameAskedEarly, QVariant::fromValue(id));
        x->Tell(id, x->Atom("_NET_REQUEST_FRAME_EXTENTS"));
    }
#else
    Q_UNUSED(window);
#endif
}

void KeepOffTaskbar(QWidget* window) {
#if PLUHAR_XCB
    if (const XServer* x = XServer::Get()) {
        // Set on the unmapped window, where the toolkit adds its own states at mapping.
        x->SetAtoms(static_cast<xcb_window_t>(window->winId()), x->Atom("_NET_WM_STATE"),
                    {x->Atom("_NET_WM_STATE_SKIP_TASKBAR"), x->Atom("_NET_WM_STATE_SKIP_PAGER")});
    }
#else
    Q_UNUSED(window);
#endif
}

void WatchCoverage(QWidget* window) {
#if PLUHAR_XCB
    const XServer* x = XServer::Get();
    if (!x) {
        return;
    }
    if (window->internalWinId()) {
        x->AddEvents(static_cast<xcb_window_t>(window->internalWinId()),
                     XCB_EVENT_MASK_VISIBILITY_CHANGE);
        return;
    }
    // Asked as the toolkit makes the native window, before it maps it: made here, before the
    // window is placed, it would stand where some window managers (weston's) keep it.
    class OnCreation final : public QObject {
    public:
        OnCreation(QWidget* window, const XServer& x) : QObject(window), Window(window), X(x) {
            window->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == Window && event->type() == QEvent::WinIdChange &&
                Window->internalWinId()) {
                X.AddEvents(static_cast<xcb_window_t>(Window->internalWinId()),
                            XCB_EVENT_MASK_VISIBILITY_CHANGE);
                deleteLater();
            }
            return false;
        }

    private:
        QWidget* Window;
        const XServer& X;
    };
    new OnCreation(window, *x);
#else
    Q_UNUSED(window);
#endif
}

bool HeldMaximised(const QWidget* window) {
    constexpr Qt::WindowStates held = Qt::WindowMaximized | Qt::WindowFullScreen;
#if PLUHAR_XCB
    const XServer* x = XServer::Get();
    if (x && window->windowHandle()) {
        static const std::vector<xcb_atom_t> maximised = {x->Atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                                          x->Atom("_NET_WM_STATE_MAXIMIZED_HORZ"),
                                                          x->Atom("_NET_WM_STATE_FULLSCREEN")};
        static const xcb_atom_t state = x->Atom("_NET_WM_STATE");
        const auto states =
            x->Items(static_cast<xcb_window_t>(window->winId()), state, XCB_ATOM_ATOM);
        return std::any_of(states.begin(), states.end(), [](std::uint32_t item) {
            return std::find(maximised.begin(), maximised.end(), item) != maximised.end();
        });
    }
#endif
    return window->windowState().testAnyFlags(held);
}

namespace {

#if PLUHAR_XCB
// The part of the X input extension's device events that says where the event happened; the
// extension's header is not needed for these few fields.
struct DeviceEventHead {
    std::uint8_t ResponseType;
    std::uint8_t Extension;
    std::uint16_t Sequence;
    std::uint32_t Length;
    std::uint16_t EventType;
    std::uint16_t DeviceId;
    std::uint32_t Time;
    std::uint32_t Detail;
    xcb_window_t Root;
    xcb_window_t Event;
};
static_assert(offsetof(DeviceEventHead, Event) == 24);
#endif

// The X event the toolkit passes on, decoded, if the program has a use for it.
std::optional<NativeEvent> decoded(const QByteArray& eventType, void* message) {
#if PLUHAR_XCB
    using Kind = NativeEvent::Kind;
    const std::optional<std::uint8_t> kind = xEventKind(eventType, message);
    if (!kind) {
        return std::nullopt;
    }
    switch (*kind) {
    case XCB_GE_GENERIC: {
        // The toolkit takes the mouse through the X input extension: its button press and the
        // start of a touch.
        constexpr std::uint16_t ButtonPress = 4;
        constexpr std::uint16_t TouchBegin = 18;
        const auto* device = static_cast<const DeviceEventHead*>(message);
        if (device->EventType == ButtonPress || device->EventType == TouchBegin) {
            return NativeEvent{Kind::Press, device->Event};
        }
        return std::nullopt;
    }
    case XCB_BUTTON_PRESS:
        return NativeEvent{Kind::Press,
                           static_cast<const xcb_button_press_event_t*>(message)->event};
    case XCB_KEY_PRESS:
        return NativeEvent{Kind::KeyPress,
                           static_cast<const xcb_key_press_event_t*>(message)->event};
    case XCB_FOCUS_IN: {
        const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
        if (focus->mode != XCB_NOTIFY_MODE_NORMAL ||
            focus->detail > XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL) {
            return std::nullopt;
        }
        return NativeEvent{Kind::Focus, focus->event};
    }
    case XCB_VISIBILITY_NOTIFY: {
        const auto* report = static_cast<const xcb_visibility_notify_event_t*>(message);
        return NativeEvent{Kind::Coverage, report->window,
                           report->state == XCB_VISIBILITY_FULLY_OBSCURED};
    }
    case XCB_SELECTION_NOTIFY: {
        const auto* notify = static_cast<const xcb_selection_notify_event_t*>(message);
        return NativeEvent{Kind::Selection, notify->requestor, false, notify->property};
    }
    case XCB_CLIENT_MESSAGE: {
        // Only messages of 32-bit items are of use (a drag's, from another program).
        const auto* sent = static_cast<const xcb_client_message_event_t*>(message);
        if (sent->format != 32) {
            return std::nullopt;
        }
        NativeEvent event{Kind::Message, sent->window, false, sent->type};
        std::copy(std::begin(sent->data.data32), std::end(sent->data.data32), event.Data.begin());
        return event;
    }
    case XCB_PROPERTY_NOTIFY: {
        const XServer* x = XServer::Get();
        static const xcb_atom_t extents =
            x ? x->Atom("_NET_FRAME_EXTENTS") : xcb_atom_t{XCB_ATOM_NONE};
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (extents != XCB_ATOM_NONE && change->atom == extents) {
            return NativeEvent{Kind::FrameTold, change->window};
        }
        return NativeEvent{Kind::Property, change->window, false, change->atom,
                           change->state == XCB_PROPERTY_NEW_VALUE};
    }
    default:
        return std::nullopt;
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return std::nullopt;
#endif
}

// The program's one native event filter.
class NativeReader final : public QAbstractNativeEventFilter {
public:
    std::vector<NativeListener*> Listeners;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        const std::optional<NativeEvent> event = decoded(eventType, message);
        if (!event) {
            return false;
        }
        // A listener may go while another hears the event.
        const std::vector<NativeListener*> listeners = Listeners;
        return std::any_of(listeners.rbegin(), listeners.rend(), [&](NativeListener* listener) {
            return std::find(Listeners.begin(), Listeners.end(), listener) != Listeners.end() &&
                   listener->Hear(*event);
        });
    }
};

NativeReader& reader() {
    // Never destroyed: its last listener removes it from the application.
    static auto* instance = new NativeReader;
    return *instance;
}

} // namespace

NativeListener::NativeListener(std::function<bool(const NativeEvent&)> hear)
    : Hear(std::move(hear)) {
    if (reader().Listeners.empty()) {
        QCoreApplication::instance()->installNativeEventFilter(&reader());
    }
    reader().Listeners.push_back(this);
}

NativeListener::~NativeListener() {
    std::erase(reader().Listeners, this);
    if (reader().Listeners.empty() && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(&reader());
    }
}

} // namespace pluhar
