// SPDX-License-Identifier: MIT
// What the program needs to know of the window manager it runs under.
#include "window_manager.h"

#if PLUHAR_XCB
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <dlfcn.h>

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
// The functions of the X library that the toolkit's X platform has loaded. The program borrows
// them rather than linking the library: a library that the program links itself is searched in
// every symbol lookup of every start, on every platform (0.7 M instructions more to the first
// frame, bench/instructions).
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
    void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) {
        return std::nullopt;
    }
    const auto find = [library](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
            dlsym(library, name));
        return function != nullptr;
    };
    Xcb xcb;
    const bool complete = find(xcb.GetSetup, "xcb_get_setup") &&
                          find(xcb.RootsIterator, "xcb_setup_roots_iterator") &&
                          find(xcb.InternAtom, "xcb_intern_atom") &&
                          find(xcb.InternAtomReply, "xcb_intern_atom_reply") &&
                          find(xcb.GetProperty, "xcb_get_property") &&
                          find(xcb.GetPropertyReply, "xcb_get_property_reply") &&
                          find(xcb.PropertyValue, "xcb_get_property_value") &&
                          find(xcb.PropertyValueLength, "xcb_get_property_value_length");
    // The toolkit keeps the library loaded for as long as the program runs.
    dlclose(library);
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
        const auto reply = answer(
            xcb->InternAtomReply(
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
        return std::string(bytes, static_cast<std::size_t>(
                                      xcb->PropertyValueLength(reply.get())));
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
