// SPDX-License-Identifier: MIT
// The functions of the X library that the toolkit's X platform has loaded, borrowed by the program.
#pragma once

#if PLUHAR_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace pluhar {

// The X library's functions that the program calls. The program borrows them from the library
// (libxcb) that the toolkit has loaded rather than linking it: a library that the program links
// itself is searched in every symbol lookup of every start, on every platform (0.7 M
// instructions more to the first frame, bench/instructions).
struct Xcb {
    decltype(&xcb_generate_id) GenerateId = nullptr;
    decltype(&xcb_get_setup) GetSetup = nullptr;
    decltype(&xcb_setup_roots_iterator) RootsIterator = nullptr;
    decltype(&xcb_create_window) CreateWindow = nullptr;
    decltype(&xcb_destroy_window) DestroyWindow = nullptr;
    decltype(&xcb_intern_atom) InternAtom = nullptr;
    decltype(&xcb_intern_atom_reply) InternAtomReply = nullptr;
    decltype(&xcb_get_selection_owner) GetSelectionOwner = nullptr;
    decltype(&xcb_get_selection_owner_reply) GetSelectionOwnerReply = nullptr;
    decltype(&xcb_convert_selection) ConvertSelection = nullptr;
    decltype(&xcb_get_property) GetProperty = nullptr;
    decltype(&xcb_get_property_reply) GetPropertyReply = nullptr;
    decltype(&xcb_get_property_value) PropertyValue = nullptr;
    decltype(&xcb_get_property_value_length) PropertyValueLength = nullptr;
    decltype(&xcb_change_property) ChangeProperty = nullptr;
    decltype(&xcb_send_event) SendEvent = nullptr;
    decltype(&xcb_get_window_attributes) GetWindowAttributes = nullptr;
    decltype(&xcb_get_window_attributes_reply) GetWindowAttributesReply = nullptr;
    decltype(&xcb_change_window_attributes) ChangeWindowAttributes = nullptr;
    decltype(&xcb_grab_server) GrabServer = nullptr;
    decltype(&xcb_ungrab_server) UngrabServer = nullptr;
    decltype(&xcb_flush) Flush = nullptr;
};

// The functions, borrowed once; null where the toolkit has not loaded the X library (another
// platform) or it lacks one of them.
const Xcb* BorrowedXcb();

// The toolkit's connection to the X server, with the functions to use on it.
struct XConnection {
    xcb_connection_t* Connection;
    const Xcb& X;
    xcb_window_t Root;
    // An atom by its name; none where the X server does not answer.
    xcb_atom_t Atom(const char* name) const;
};

// The connection, once the application exists; null on another platform or where the X library
// lacks a function.
const XConnection* ToolkitXConnection();

template <typename Reply> using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

// A reply, with its error freed here rather than left to the toolkit's event queue.
template <typename Reply> XReply<Reply> OwnedReply(Reply* reply, xcb_generic_error_t* error) {
    std::free(error);
    return XReply<Reply>(reply, &std::free);
}

} // namespace pluhar
#endif
