// SPDX-License-Identifier: MIT
// What the program needs to know of the window manager it runs under.
#include "window_manager.h"

#if PLUHAR_XCB
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#endif

namespace pluhar {

namespace {

#if PLUHAR_XCB
// The name the running X window manager gives itself on its check window, or "" without one.
std::string xWindowManagerName() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return {};
    }
    // Errors come back here, not to the toolkit's event queue: a check window left behind by a
    // window manager that has gone is no fault of the program's.
    const auto answer = [](auto* reply, xcb_generic_error_t* error) {
        std::free(error);
        return std::unique_ptr<std::remove_pointer_t<decltype(reply)>, decltype(&std::free)>(
            reply, &std::free);
    };
    const auto atom = [&](const char* name) {
        xcb_generic_error_t* error = nullptr;
        const auto reply = answer(
            xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, std::strlen(name), name), &error),
            error);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    // A property's value, at most 1 KiB of it, or "" when it is absent or of another type.
    const auto property = [&](xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        xcb_generic_error_t* error = nullptr;
        const auto reply = answer(
            xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, name, type, 0, 256), &error),
            error);
        if (!reply || reply->type != type) {
            return std::string();
        }
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return std::string(bytes, static_cast<std::size_t>(
                                      xcb_get_property_value_length(reply.get())));
    };
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::string check =
        property(screen->root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.size() != sizeof(xcb_window_t)) {
        return {};
    }
    xcb_window_t window = 0;
    std::memcpy(&window, check.data(), sizeof window);
    return property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
}
#endif

} // namespace

bool WindowManagerRaisesOnlyWhenMapping() {
#if PLUHAR_XCB
    static const bool answer = xWindowManagerName() == "Weston WM";
    return answer;
#else
    return false;
#endif
}

} // namespace pluhar
