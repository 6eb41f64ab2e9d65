// SPDX-License-Identifier: MIT
// What the program needs to know of the window manager it runs under.
#include "window_manager.h"

#if PLUHAR_XCB
#include "x_library.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#endif

namespace pluhar {

namespace {

#if PLUHAR_XCB
// The functions of the X library that the window manager's name is read with.
struct Xcb {
    decltype(&xcb_get_setup) GetSetup = nullptr;
    decltype(&xcb_setup_roots_iterator) RootsIterator = nullptr;
    decltype(&xcb_intern_atom) InternAtom = nullptr;
    decltype(&xcb_intern_atom_reply) InternAtomReply = nullptr;
    decltype(&xcb_get_property) GetProperty = nullptr;
    decltype(&xcb_get_property_reply) GetPropertyReply = nullptr;
    decltype(&xcb_get_property_value) PropertyValue = nullptr;
    decltype(&xcb_get_property_value_length) PropertyValueLength = nullptr;
};

std::optional<Xcb> loadedXcb() {
    Xcb xcb;
    const bool complete = BorrowXcb(xcb.GetSetup, "xcb_get_setup") &&
                          BorrowXcb(xcb.RootsIterator, "xcb_setup_roots_iterator") &&
                          BorrowXcb(xcb.InternAtom, "xcb_intern_atom") &&
                          BorrowXcb(xcb.InternAtomReply, "xcb_intern_atom_reply") &&
                          BorrowXcb(xcb.GetProperty, "xcb_get_property") &&
                          BorrowXcb(xcb.GetPropertyReply, "xcb_get_property_reply") &&
                          BorrowXcb(xcb.PropertyValue, "xcb_get_property_value") &&
                          BorrowXcb(xcb.PropertyValueLength, "xcb_get_property_value_length");
    return complete ? std::optional(xcb) : std::nullopt;
}

// The name the running X window manager gives itself on its check window, or "" without one.
std::string xWindowManagerName() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    const std::optional<Xcb> xcb = connection ? loadedXcb() : std::nullopt;
    if (!xcb) {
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
        const auto reply =
            answer(xcb->InternAtomReply(
                       connection, xcb->InternAtom(connection, 0, std::strlen(name), name), &error),
                   error);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    // A property's value, at most 1 KiB of it, or "" when it is absent or of another type.
    const auto property = [&](xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        xcb_generic_error_t* error = nullptr;
        const auto reply = answer(
            xcb->GetPropertyReply(
                connection, xcb->GetProperty(connection, 0, window, name, type, 0, 256), &error),
            error);
        if (!reply || reply->type != type) {
            return std::string();
        }
        const auto* bytes = static_cast<const char*>(xcb->PropertyValue(reply.get()));
        return std::string(bytes, static_cast<std::size_t>(xcb->PropertyValueLength(reply.get())));
    };
    const xcb_screen_t* screen = xcb->RootsIterator(xcb->GetSetup(connection)).data;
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
