// SPDX-License-Identifier: MIT
// Which window-system platform the program asks the toolkit for, chosen from the environment.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pluhar {

// Where the X display named by DISPLAY listens.
struct XDisplayAddress {
    bool Local = true; // this machine's socket /tmp/.X11-unix/X<Number>; else TCP to Host
    std::string Host;
    int Number = 0;

    bool operator==(const XDisplayAddress&) const = default;
};

// Reads DISPLAY as X clients do: "[protocol/][host]:number[.screen]", the host "unix" or none
// (or the protocol "unix") meaning the local socket, "[address]" an IPv6 host. Nothing for an
// empty or malformed name, a DECnet name ("host::0") or a socket path.
std::optional<XDisplayAddress> ParseXDisplay(std::string_view display);

// The variables the choice reads; unset and empty are the same.
struct PlatformEnvironment {
    std::string_view QtQpaPlatform;
    std::string_view WaylandDisplay;
    std::string_view Display;
};

// The platform list to ask the toolkit for, or nothing to leave its own choice. In a Wayland
// session whose X server is reachable, X: there the window manager places, raises and activates
// the windows as the program asks and draws title bars with only the buttons a window has,
// where a Wayland compositor lets a client do none of it. Wayland stays behind X in the list, so
// that an X server that refuses the connection leaves the program on Wayland. A platform the
// user chose is kept (and a -platform argument overrides the environment anyway).
// `xDisplayReachable` is asked only when its answer decides.
std::optional<std::string>
ChoosePlatform(const PlatformEnvironment& environment,
               const std::function<bool(const XDisplayAddress&)>& xDisplayReachable);

// Whether an X server accepts connections at `address`. A local socket answers at once; a
// remote host gets a quarter of a second to accept, after its name has been looked up.
bool XDisplayReachable(const XDisplayAddress& address);

// Applies the choice to this process's environment. Call before the QApplication exists.
void AskForPlatform();

// Whether the environment names a display or a platform to show windows on; always where
// neither X nor Wayland is the window system.
bool DisplayNamed();

} // namespace pluhar
