// SPDX-License-Identifier: MIT
// The functions of the X library that the toolkit's X platform has loaded.
#include "x_library.h"

#if PLUHAR_XCB
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>

#include <cstring>
#include <optional>

namespace pluhar {

namespace {

// Resolves the xcb functions by name from the libxcb already in the process and pairs them with
// the toolkit's own X connection and a root window. ToolkitXConnection finds the connection first
// and only then calls BorrowedXcb, which fills the function table through borrowAll. Both keep
// their first result in a static, failure included, so a call made before the application exists
// leaves the caller with null for the rest of the run.
template <typename Function> bool borrow(void* library, Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(dlsym(library, name));
    return function != nullptr;
}

std::optional<Xcb> borrowAll() {
    // RTLD_NOLOAD gives a handle only if the library is already resident, so no second copy is
    // loaded; otherwise the result is null.
    void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) {
        return std::nullopt;
    }
    Xcb x;
    // The chain stops at the first name not found, leaving later pointers unresolved, so the table
    // is handed out complete or not at all.
    const bool complete =
        borrow(library, x.GenerateId, "xcb_generate_id") &&
        borrow(library, x.GetSetup, "xcb_get_setup") &&
        borrow(library, x.RootsIterator, "xcb_setup_roots_iterator") &&
        borrow(library, x.CreateWindow, "xcb_create_window") &&
        borrow(library, x.DestroyWindow, "xcb_destroy_window") &&
        borrow(library, x.InternAtom, "xcb_intern_atom") &&
        borrow(library, x.InternAtomReply, "xcb_intern_atom_reply") &&
        borrow(library, x.GetSelectionOwner, "xcb_get_selection_owner") &&
        borrow(library, x.GetSelectionOwnerReply, "xcb_get_selection_owner_reply") &&
        borrow(library, x.ConvertSelection, "xcb_convert_selection") &&
        borrow(library, x.GetProperty, "xcb_get_property") &&
        borrow(library, x.GetPropertyReply, "xcb_get_property_reply") &&
        borrow(library, x.PropertyValue, "xcb_get_property_value") &&
        borrow(library, x.PropertyValueLength, "xcb_get_property_value_length") &&
        borrow(library, x.ChangeProperty, "xcb_change_property") &&
        borrow(library, x.SendEvent, "xcb_send_event") &&
        borrow(library, x.GetWindowAttributes, "xcb_get_window_attributes") &&
        borrow(library, x.GetWindowAttributesReply, "xcb_get_window_attributes_reply") &&
        borrow(library, x.ChangeWindowAttributes, "xcb_change_window_attributes") &&
        borrow(library, x.GrabServer, "xcb_grab_server") &&
        borrow(library, x.UngrabServer, "xcb_ungrab_server") &&
        borrow(library, x.Flush, "xcb_flush");
    // The toolkit keeps the library loaded for as long as the program runs.
    dlclose(library);
    return complete ? std::optional(x) : std::nullopt;
}

} // namespace

const Xcb* BorrowedXcb() {
    static const std::optional<Xcb> borrowed = borrowAll();
    return borrowed ? &*borrowed : nullptr;
}

// Waits for the server's reply on every call, as nothing is cached here. The 0 lets the server
// create an unknown name, so XCB_ATOM_NONE means the request failed, not that the name was new.
// The length leaves out the terminator: 13 for "_NET_WM_STATE".
xcb_atom_t XConnection::Atom(const char* name) const {
    xcb_generic_error_t* error = nullptr;
    const auto reply = OwnedReply(
        X.InternAtomReply(
            Connection, X.InternAtom(Connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            &error),
        error);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

const XConnection* ToolkitXConnection() {
    static const std::optional<XConnection> connection = []() -> std::optional<XConnection> {
        const auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        // Without an application or off X, null passes down this chain and ends as nullopt.
        xcb_connection_t* made = x11 ? x11->connection() : nullptr;
        const Xcb* xcb = made ? BorrowedXcb() : nullptr;
        if (!xcb) {
            return std::nullopt;
        }
        // The iterator is not advanced, so the root is the first screen's.
        return XConnection{made, *xcb, xcb->RootsIterator(xcb->GetSetup(made)).data->root};
    }();
    return connection ? &*connection : nullptr;
}

} // namespace pluhar
#endif
