// SPDX-License-Identifier: MIT
// Which window-system platform the program asks the toolkit for, chosen from the environment.
#include "platform.h"

#include <charconv>
#include <chrono>
#include <cstdlib>

#if defined(__unix__) && !defined(__APPLE__)
#define PLUHAR_X_AND_WAYLAND 1
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace pluhar {

namespace {

// X servers listen on TCP port 6000 + display number.
constexpr int XTcpPortBase = 6000;
// Keeps the port within 16 bits: display 59535 gives 6000 + 59535 = 65535, the highest port there
// is.
constexpr unsigned LargestDisplayNumber = 65535 - XTcpPortBase;

// The whole of `digits` must be a number: "10" gives 10, while "", "-1", "1a" and "59536" give
// nothing. `stop != end` is what catches trailing characters, since from_chars is content with a
// leading number.
std::optional<int> displayNumber(std::string_view digits) {
    unsigned number = 0; // unsigned: no sign is allowed
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, number);
    if (digits.empty() || error != std::errc() || stop != end || number > LargestDisplayNumber) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

} // namespace

// Takes the name apart from its last colon outwards: "tcp/box:10.0" becomes protocol "tcp", host
// "box" and display 10, with the screen checked and then dropped.
std::optional<XDisplayAddress> ParseXDisplay(std::string_view display) {
    // The last colon, because an IPv6 host has colons of its own, as in "[::1]:0".
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos || display.starts_with('/')) {
        return std::nullopt;
    }
    std::string_view host = display.substr(0, colon);
    std::string_view protocol;
    if (const std::size_t slash = host.find('/'); slash != std::string_view::npos) {
        protocol = host.substr(0, slash);
        host = host.substr(slash + 1);
    }
    // The name had two colons before the number, as in "box::0"; the last one was split off above
    // and the other is still on the host.
    if (host.ends_with(':')) {
        return std::nullopt; // DECnet
    }
    // The brackets only part an IPv6 address from the display number; the name lookup takes the
    // address without them.
    if (host.size() >= 2 && host.starts_with('[') && host.ends_with(']')) {
        host = host.substr(1, host.size() - 2);
    }
    std::string_view number = display.substr(colon + 1);
    if (const std::size_t dot = number.find('.'); dot != std::string_view::npos) {
        if (!displayNumber(number.substr(dot + 1))) {
            return std::nullopt; // the screen number is malformed
        }
        number = number.substr(0, dot);
    }
    const std::optional<int> parsed = displayNumber(number);
    if (!parsed) {
        return std::nullopt;
    }
    // ":0", "unix:0" and "unix/box:0" are local. A protocol other than "unix" makes even an empty
    // host remote, so "tcp/:0" goes to localhost over TCP.
    const bool local = protocol == "unix" || (protocol.empty() && (host.empty() || host == "unix"));
    if (local) {
        return XDisplayAddress{true, {}, *parsed};
    }
    return XDisplayAddress{false, host.empty() ? std::string("localhost") : std::string(host),
                           *parsed};
}

// Nothing returned means that the environment is left as it is. The reachability check comes last
// because it may have to wait for a remote host.
std::optional<std::string>
ChoosePlatform(const PlatformEnvironment& environment,
               const std::function<bool(const XDisplayAddress&)>& xDisplayReachable) {
    if (!environment.QtQpaPlatform.empty() || environment.WaylandDisplay.empty()) {
        return std::nullopt;
    }
    const std::optional<XDisplayAddress> address = ParseXDisplay(environment.Display);
    if (!address || !xDisplayReachable(*address)) {
        return std::nullopt;
    }
    // The toolkit tries the platforms of the list in order, so Wayland remains the fallback if xcb
    // cannot start.
    return std::string("xcb;wayland");
}

#if PLUHAR_X_AND_WAYLAND

namespace {

constexpr auto RemoteWait = std::chrono::milliseconds(250);

// A socket descriptor that closes itself.
class Socket {
public:
    explicit Socket(int family) : Fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (Fd >= 0) {
            ::close(Fd);
        }
    }
    // A copy would close the same descriptor a second time, by when the number could belong to
    // another file.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int Fd;
};

// The X server's socket in /tmp/.X11-unix; on Linux the servers listen under the same name in
// the abstract namespace too, where a stale file cannot fool the check.
bool connectsLocally(int number) {
    // A number from ParseXDisplay has at most five digits, so the path takes at most 21 bytes and
    // fits `sun_path` with its extra zero byte.
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    for (const bool abstract : {true, false}) {
#if !defined(__linux__)
        if (abstract) {
            continue;
        }
#endif
        // Zeroed, which supplies both the leading zero of the abstract name and the terminator of
        // the path.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0; // the abstract name starts with a zero byte
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        // An abstract name is compared over its full length, so trailing zeros would make it
        // another name. For display 0 both kinds come to 18 bytes after the offset of `sun_path`:
        // 1 + 17 or 17 + 1.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                                   path.size() + (abstract ? 0 : 1));
        Socket socket(AF_UNIX);
        if (socket.Fd >= 0 &&
            ::connect(socket.Fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
            return true;
        }
    }
    return false;
}

// Whether `fd`, connecting without blocking, gets through before `deadline`.
bool connectsBefore(int fd, const sockaddr* address, socklen_t length,
                    std::chrono::steady_clock::time_point deadline) {
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        return false;
    }
    if (::connect(fd, address, length) == 0) {
        return true;
    }
    // EINPROGRESS means that the connection is still being made; any other error is final.
    if (errno != EINPROGRESS) {
        return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd writable{fd, POLLOUT, 0};
    // The check for time left must come before the poll, which takes a negative timeout as leave
    // to wait forever.
    if (left.count() <= 0 || ::poll(&writable, 1, static_cast<int>(left.count())) != 1) {
        return false;
    }
    // A socket turns writable when its connection fails too; only SO_ERROR tells the two apart.
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool connectsOverTcp(const std::string& host, int number) {
    // One deadline for all the addresses of the host, set before the name lookup, so that a host
    // with several does not multiply the wait.
    const auto deadline = std::chrono::steady_clock::now() + RemoteWait;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(XTcpPortBase + number);
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
        return false;
    }
    bool connected = false;
    for (const addrinfo* entry = found; entry && !connected; entry = entry->ai_next) {
        Socket socket(entry->ai_family);
        connected = socket.Fd >= 0 &&
                    connectsBefore(socket.Fd, entry->ai_addr, entry->ai_addrlen, deadline);
    }
    ::freeaddrinfo(found);
    return connected;
}

// The variables the choice reads, as this process has them.
PlatformEnvironment environment() {
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        // An unset variable reads as an empty one; a string_view must not be made from a null
        // pointer.
        return value ? std::string_view(value) : std::string_view();
    };
    return {variable("QT_QPA_PLATFORM"), variable("WAYLAND_DISPLAY"), variable("DISPLAY")};
}

} // namespace

bool DisplayNamed() {
    const PlatformEnvironment named = environment();
    return !named.QtQpaPlatform.empty() || !named.WaylandDisplay.empty() || !named.Display.empty();
}

bool XDisplayReachable(const XDisplayAddress& address) {
    return address.Local ? connectsLocally(address.Number)
                         : connectsOverTcp(address.Host, address.Number);
}

// Has to run before the application object is made, which is when the toolkit reads the variable.
// The variable is overwritten because it may be set but empty, which ChoosePlatform treats as
// unset.
void AskForPlatform() {
    if (const std::optional<std::string> platform =
            ChoosePlatform(environment(), XDisplayReachable)) {
        ::setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
    }
}

#else // no X or Wayland here: the toolkit's own platform is the only one

bool XDisplayReachable(const XDisplayAddress&) {
    return false;
}

void AskForPlatform() {}

bool DisplayNamed() {
    return true;
}

#endif

} // namespace pluhar
