// SPDX-License-Identifier: MIT
// Text pasted from another X program's selection or clipboard, read in the event loop.
#include "foreign_paste.h"

#if PLUHAR_XCB
#include "window_manager.h"
#include "x_library.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>
#endif

namespace pluhar {

#if PLUHAR_XCB
namespace {

// How long the other program may take over each answer: the toolkit's own clipboard wait.
constexpr int AnswerPatience = 5000;

// The forms of text taken, best first: the toolkit's text formats, in the order it takes them.
// The owner's list of formats is asked for first, as the toolkit asks: some owners (xclip among
// them) hand their data for whatever format is asked, text or not.
struct TextForm {
    const char* Target;
    QString (*Decode)(const QByteArray&);
};
QString fromUtf8(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}
QString fromLatin1(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}
constexpr std::array TextForms{
    TextForm{"text/plain;charset=utf-8", fromUtf8},
    TextForm{"UTF8_STRING", fromUtf8},
    TextForm{"STRING", fromLatin1},
    TextForm{"TEXT", fromLatin1},
    TextForm{"text/plain", fromUtf8},
};

// The selections being read, each through a window of its own that the owner writes into; the
// answers come as events of those windows, which the toolkit has no use for.
class ForeignSelections final : public QObject, public NativeListener {
public:
    // Null where the toolkit is not on X or its X library lacks a function.
    static ForeignSelections* Instance() {
        static QPointer<ForeignSelections> instance = Made();
        return instance;
    }

    bool Read(QClipboard::Mode mode, QObject* receiver, std::function<void(const QString&)> take) {
        const xcb_atom_t selection =
            mode == QClipboard::Selection ? xcb_atom_t{XCB_ATOM_PRIMARY} : Clipboard;
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (selection == XCB_ATOM_NONE || mode == QClipboard::FindBuffer ||
            (mode == QClipboard::Selection ? clipboard->ownsSelection()
                                           : clipboard->ownsClipboard())) {
            return false;
        }
        return Start(selection, XCB_CURRENT_TIME, std::nullopt, receiver, std::move(take));
    }

    // The drop's selection at the drop's time, in the best form of text the drag offered when it
    // came in: a drag's owner need not answer for its list of formats.
    bool ReadDrop(QObject* receiver, std::function<void(const QString&)> take) {
        if (!Drop) {
            return false;
        }
        const Dropping drop = *std::exchange(Drop, std::nullopt);
        const std::optional<std::size_t> form = TextFormIn(drop.Offered);
        return form && Start(XdndSelection, drop.Time, form, receiver, std::move(take));
    }

    bool Pending() const { return !Transfers.empty(); }

    bool Heard(const NativeEvent& event) {
        if (event.What == NativeEvent::Kind::Message) {
            // Noted on the way to the toolkit, which handles the drag itself.
            NoteDrag(event.Property, event.Data);
            return false;
        }
        const auto found = Transfers.find(static_cast<xcb_window_t>(event.Window));
        if (found == Transfers.end()) {
            return false;
        }
        switch (event.What) {
        case NativeEvent::Kind::Selection:
            if (event.Property == XCB_ATOM_NONE) {
                // Refused.
                Finish(found->first);
            } else {
                Receive(found->first, found->second);
            }
            return true;
        case NativeEvent::Kind::Property:
            if (found->second.Incremental && event.Property == Property && event.NewValue) {
                Receive(found->first, found->second);
            }
            return true;
        default:
            return false;
        }
    }

private:
    bool Start(xcb_atom_t selection, xcb_timestamp_t time, std::optional<std::size_t> form,
               QObject* receiver, std::function<void(const QString&)> take) {
        if (OwnerOf(selection) == XCB_WINDOW_NONE) {
            return false;
        }
        const xcb_window_t window = X.GenerateId(Connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        X.CreateWindow(Connection, XCB_COPY_FROM_PARENT, window, Root, 0, 0, 1, 1, 0,
                       XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                       &events);
        Transfer& transfer = Transfers[window];
        transfer.Selection = selection;
        transfer.Time = time;
        transfer.Form = form;
        transfer.Receiver = receiver;
        transfer.Take = std::move(take);
        transfer.Patience = std::make_unique<QTimer>();
        transfer.Patience->setSingleShot(true);
        connect(transfer.Patience.get(), &QTimer::timeout, this,
                [this, window] { Finish(window); });
        Ask(window, transfer, form ? Targets[*form] : FormatList);
        return true;
    }

    // A drag from another program over the program's windows: the formats it offers, from its
    // entry, and its drop's time, once it is dropped.
    struct Dropping {
        std::vector<xcb_atom_t> Offered;
        xcb_timestamp_t Time = XCB_CURRENT_TIME;
    };
    void NoteDrag(xcb_atom_t type, const std::array<std::uint32_t, 5>& data) {
        if (type == XdndEnter) {
            // The first three formats come with the entry; more, in a property of the source.
            Offered.assign(&data[2], &data[5]);
            if (data[1] & 1) {
                Offered = FormatsOf(data[0]);
            }
        } else if (type == XdndDrop) {
            Drop = Dropping{Offered, data[2]};
        }
    }
    std::vector<xcb_atom_t> FormatsOf(xcb_window_t source) const {
        xcb_generic_error_t* error = nullptr;
        const auto reply = OwnedReply(
            X.GetPropertyReply(Connection,
                               X.GetProperty(Connection, 0, source, XdndTypeList, XCB_ATOM_ATOM, 0,
                                             std::numeric_limits<uint32_t>::max() / 4),
                               &error),
            error);
        if (!reply || reply->format != 32) {
            return {};
        }
        const auto* formats = static_cast<const xcb_atom_t*>(X.PropertyValue(reply.get()));
        return {formats, formats + static_cast<std::size_t>(X.PropertyValueLength(reply.get())) /
                                       sizeof(xcb_atom_t)};
    }

    struct Transfer {
        xcb_atom_t Selection = XCB_ATOM_NONE;
        // The time the selection is asked for at: a drag's owner answers for its drop's time.
        xcb_timestamp_t Time = XCB_CURRENT_TIME;
        // The form of text asked for, once the list of formats has come.
        std::optional<std::size_t> Form;
        // A large text comes in parts (the INCR protocol), each announced by a new value of the
        // property and the last one empty.
        bool Incremental = false;
        QByteArray Data;
        QPointer<QObject> Receiver;
        std::function<void(const QString&)> Take;
        std::unique_ptr<QTimer> Patience;
    };

    static ForeignSelections* Made() {
        const XConnection* x = ToolkitXConnection();
        return x ? new ForeignSelections(*x) : nullptr;
    }

    explicit ForeignSelections(const XConnection& x)
        : QObject(qGuiApp),
          NativeListener([this](const NativeEvent& event) { return Heard(event); }),
          Connection(x.Connection), X(x.X), Root(x.Root), Clipboard(x.Atom("CLIPBOARD")),
          Property(x.Atom("PLUHAR_PASTE")), Incr(x.Atom("INCR")), FormatList(x.Atom("TARGETS")),
          XdndSelection(x.Atom("XdndSelection")), XdndEnter(x.Atom("XdndEnter")),
          XdndDrop(x.Atom("XdndDrop")), XdndTypeList(x.Atom("XdndTypeList")) {
        for (std::size_t form = 0; form < TextForms.size(); ++form) {
            Targets[form] = x.Atom(TextForms[form].Target);
        }
    }

    xcb_window_t OwnerOf(xcb_atom_t selection) const {
        xcb_generic_error_t* error = nullptr;
        const auto reply =
            OwnedReply(X.GetSelectionOwnerReply(Connection,
                                                X.GetSelectionOwner(Connection, selection), &error),
                       error);
        return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    }

    // Asks the owner for its list of formats or for the text in one of them.
    void Ask(xcb_window_t window, Transfer& transfer, xcb_atom_t target) {
        X.ConvertSelection(Connection, window, transfer.Selection, target, Property, transfer.Time);
        X.Flush(Connection);
        transfer.Patience->start(AnswerPatience);
    }

    // The best form of text in the owner's list of formats, if it offers one.
    std::optional<std::size_t> TextFormIn(const xcb_get_property_reply_t* reply) const {
        if (reply->type != XCB_ATOM_ATOM || reply->format != 32) {
            return std::nullopt;
        }
        const auto* formats = static_cast<const xcb_atom_t*>(X.PropertyValue(reply));
        return TextFormIn(std::span(
            formats, static_cast<std::size_t>(X.PropertyValueLength(reply)) / sizeof(xcb_atom_t)));
    }
    std::optional<std::size_t> TextFormIn(std::span<const xcb_atom_t> offered) const {
        for (std::size_t form = 0; form < TextForms.size(); ++form) {
            if (std::find(offered.begin(), offered.end(), Targets[form]) != offered.end()) {
                return form;
            }
        }
        return std::nullopt;
    }

    // Takes what the owner has written into the window's property; deleting it tells an owner
    // that sends in parts to send the next part.
    void Receive(xcb_window_t window, Transfer& transfer) {
        xcb_generic_error_t* error = nullptr;
        const auto reply =
            OwnedReply(X.GetPropertyReply(Connection,
                                          X.GetProperty(Connection, 1, window, Property,
                                                        XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                        std::numeric_limits<uint32_t>::max() / 4),
                                          &error),
                       error);
        X.Flush(Connection);
        if (!reply) {
            Finish(window);
            return;
        }
        if (!transfer.Form) {
            transfer.Form = TextFormIn(reply.get());
            if (transfer.Form) {
                Ask(window, transfer, Targets[*transfer.Form]);
            } else {
                Finish(window);
            }
            return;
        }
        if (!transfer.Incremental && reply->type == Incr) {
            transfer.Incremental = true;
            transfer.Patience->start(AnswerPatience);
            return;
        }
        const int length = X.PropertyValueLength(reply.get());
        transfer.Data.append(static_cast<const char*>(X.PropertyValue(reply.get())), length);
        if (transfer.Incremental && length > 0) {
            transfer.Patience->start(AnswerPatience);
            return;
        }
        if (transfer.Data.endsWith('\0')) {
            transfer.Data.chop(1);
        }
        Finish(window, TextForms[*transfer.Form].Decode(transfer.Data));
    }

    void Finish(xcb_window_t window, const QString& text = {}) {
        const auto found = Transfers.find(window);
        if (found == Transfers.end()) {
            return;
        }
        // Out of the table before the text goes in: taking it may start another paste.
        Transfer transfer = std::move(found->second);
        Transfers.erase(found);
        X.DestroyWindow(Connection, window);
        X.Flush(Connection);
        if (transfer.Receiver) {
            transfer.Take(text);
        }
    }

    xcb_connection_t* Connection;
    const Xcb& X;
    xcb_window_t Root;
    xcb_atom_t Clipboard;
    xcb_atom_t Property;
    xcb_atom_t Incr;
    xcb_atom_t FormatList;
    xcb_atom_t XdndSelection;
    xcb_atom_t XdndEnter;
    xcb_atom_t XdndDrop;
    xcb_atom_t XdndTypeList;
    std::array<xcb_atom_t, TextForms.size()> Targets{};
    std::map<xcb_window_t, Transfer> Transfers;
    // The formats of the drag that came in last, and its drop while the toolkit delivers it.
    std::vector<xcb_atom_t> Offered;
    std::optional<Dropping> Drop;
};

} // namespace

bool ReadForeignText(QClipboard::Mode mode, QObject* receiver,
                     std::function<void(const QString&)> take) {
    ForeignSelections* selections = ForeignSelections::Instance();
    return selections && selections->Read(mode, receiver, std::move(take));
}

bool ReadForeignDrop(QObject* receiver, std::function<void(const QString&)> take) {
    ForeignSelections* selections = ForeignSelections::Instance();
    return selections && selections->ReadDrop(receiver, std::move(take));
}

void FollowForeignDrags() {
    ForeignSelections::Instance();
}

bool ForeignTextPending() {
    const ForeignSelections* selections = ForeignSelections::Instance();
    return selections && selections->Pending();
}
#else
bool ReadForeignText(QClipboard::Mode, QObject*, std::function<void(const QString&)>) {
    return false;
}

bool ReadForeignDrop(QObject*, std::function<void(const QString&)>) {
    return false;
}

void FollowForeignDrags() {}

bool ForeignTextPending() {
    return false;
}
#endif

} // namespace pluhar
