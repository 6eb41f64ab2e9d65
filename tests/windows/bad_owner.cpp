// SPDX-License-Identifier: MIT
// Another X program that holds the primary selection or the clipboard and answers badly, for the
// tests and the benchmark of pasting from it. Says "owner" on its output once it holds it.
//   bad_owner primary|clipboard silent|dies|hangs|late
//   bad_owner drag dies|late WINDOW X Y
// silent: announces its formats, never sends the data; dies: announces them, starts sending a
// large text in parts and ends before the first part; hangs: answers nothing at all; late:
// announces its formats and holds every request for the text "@" until a line comes on its
// input, then sends it for those and for every later request.
// drag: drags text onto the X window WINDOW at the screen point X, Y and drops it there once the
// window has said it takes it (saying "dropped"), then answers the request for the text as dies
// or late does; says "asked" when the request comes.
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

enum class Kind { Silent, Dies, Hangs, Late };

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void notify(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
            xcb_atom_t property) {
    xcb_selection_notify_event_t answer{};
    answer.response_type = XCB_SELECTION_NOTIFY;
    answer.time = request.time;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&answer));
    xcb_flush(connection);
}

// The property a request asks to be written; old requestors name none and mean the target.
xcb_atom_t propertyOf(const xcb_selection_request_event_t& request) {
    return request.property == XCB_ATOM_NONE ? request.target : request.property;
}

// Sends the X drag-and-drop message `type` from `source` to `target`.
void sendDnd(xcb_connection_t* connection, xcb_window_t source, xcb_window_t target,
             std::string_view type, std::array<uint32_t, 4> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = atom(connection, type);
    message.data.data32[0] = source;
    for (std::size_t at = 0; at < data.size(); ++at) {
        message.data.data32[at + 1] = data[at];
    }
    xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// Drags a text in one format onto `target` at the screen point `x`, `y` and drops it once the
// target has said that it takes it; whether it did.
bool dragOnto(xcb_connection_t* connection, xcb_window_t source, xcb_timestamp_t now,
              xcb_window_t target, uint32_t x, uint32_t y, xcb_atom_t format) {
    constexpr uint32_t version = 5;
    sendDnd(connection, source, target, "XdndEnter", {version << 24, format, 0, 0});
    sendDnd(connection, source, target, "XdndPosition",
            {0, (x << 16) | y, now, atom(connection, "XdndActionCopy")});
    const xcb_atom_t status = atom(connection, "XdndStatus");
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        const bool answered =
            (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == status;
        const bool taken = answered && (message->data.data32[1] & 1);
        std::free(event);
        if (answered && !taken) {
            return false;
        }
        if (taken) {
            break;
        }
    }
    sendDnd(connection, source, target, "XdndDrop", {0, now, 0, 0});
    std::printf("dropped\n");
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool drag = argc == 6 && std::string_view(argv[1]) == "drag";
    if (argc != 3 && !drag) {
        std::fprintf(stderr, "usage: bad_owner primary|clipboard silent|dies|hangs|late\n"
                             "       bad_owner drag dies|late WINDOW X Y\n");
        return 2;
    }
    const std::string_view kindName = argv[2];
    const Kind kind = kindName == "silent"  ? Kind::Silent
                      : kindName == "dies"  ? Kind::Dies
                      : kindName == "hangs" ? Kind::Hangs
                                            : Kind::Late;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "bad_owner: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    const xcb_atom_t selection = drag ? atom(connection, "XdndSelection")
                                 : std::string_view(argv[1]) == "primary"
                                     ? xcb_atom_t{XCB_ATOM_PRIMARY}
                                     : atom(connection, "CLIPBOARD");
    const xcb_atom_t targets = atom(connection, "TARGETS");
    const xcb_atom_t incr = atom(connection, "INCR");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    const std::array<xcb_atom_t, 5> offered{targets, utf8,
                                            atom(connection, "text/plain;charset=utf-8"),
                                            XCB_ATOM_STRING, atom(connection, "text/plain")};
    // A property change gives the time the selection is taken at.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                        8, 0, nullptr);
    xcb_flush(connection);
    xcb_timestamp_t now = XCB_CURRENT_TIME;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            now = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        }
        std::free(event);
        if (now != XCB_CURRENT_TIME) {
            break;
        }
    }
    xcb_set_selection_owner(connection, window, selection, now);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    if (!owner || owner->owner != window) {
        std::fprintf(stderr, "bad_owner: the selection was not taken\n");
        return 1;
    }
    std::printf("owner\n");
    std::fflush(stdout);
    if (drag && !dragOnto(connection, window, now,
                          static_cast<xcb_window_t>(std::strtoul(argv[3], nullptr, 0)),
                          static_cast<uint32_t>(std::atoi(argv[4])),
                          static_cast<uint32_t>(std::atoi(argv[5])), utf8)) {
        std::fprintf(stderr, "bad_owner: the window did not take the drag\n");
        return 1;
    }

    if (kind == Kind::Hangs) {
        // Holds the selection and reads nothing of the X server until it is ended.
        pause();
        return 0;
    }
    std::vector<xcb_selection_request_event_t> held;
    bool released = false;
    const auto answerHeld = [&] {
        for (const auto& request : held) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor,
                                propertyOf(request), utf8, 8, 1, "@");
            notify(connection, request, propertyOf(request));
        }
        held.clear();
    };
    std::array<pollfd, 2> sources{pollfd{xcb_get_file_descriptor(connection), POLLIN, 0},
                                  pollfd{STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_CLEAR) {
                return 0;
            }
            if (type == XCB_SELECTION_REQUEST) {
                const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
                if (drag) {
                    std::printf("asked\n");
                    std::fflush(stdout);
                }
                if (request.target == targets) {
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor,
                                        propertyOf(request), XCB_ATOM_ATOM, 32, offered.size(),
                                        offered.data());
                    notify(connection, request, propertyOf(request));
                } else if (kind == Kind::Dies) {
                    const uint32_t size = 1 << 20;
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor,
                                        propertyOf(request), incr, 32, 1, &size);
                    notify(connection, request, propertyOf(request));
                    xcb_disconnect(connection);
                    return 0;
                } else if (kind == Kind::Late) {
                    held.push_back(request);
                }
            }
            if (released) {
                answerHeld();
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) {
            return 0;
        }
        if (poll(sources.data(), sources.size(), -1) < 0) {
            return 1;
        }
        if (sources[1].revents & (POLLIN | POLLHUP)) {
            std::array<char, 64> line{};
            if (read(STDIN_FILENO, line.data(), line.size()) <= 0) {
                sources[1].fd = -1;
            }
            released = true;
            answerHeld();
        }
    }
}
