// SPDX-License-Identifier: MIT
// The choice of the window-system platform from the environment, and the X display check.
#include "platform.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__unix__) && !defined(__APPLE__)
#define PLUHAR_X_AND_WAYLAND 1
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace pluhar;

namespace {

struct ParseCase {
    const char* Display;
    std::optional<XDisplayAddress> Expected;
};

XDisplayAddress local(int number) {
    return {true, {}, number};
}

XDisplayAddress remote(const char* host, int number) {
    return {false, host, number};
}

const ParseCase parseCases[] = {
    {":0", local(0)},
    {":1.0", local(1)},
    {"unix:2", local(2)},
    {"unix/:3", local(3)},
    {"unix/anyhost:4", local(4)},
    {"localhost:10.0", remote("localhost", 10)},
    {"pupil-pc.school.example:0", remote("pupil-pc.school.example", 0)},
    {"tcp/:5", remote("localhost", 5)},
    {"inet6/[::1]:6", remote("::1", 6)},
    {"[fe80::1]:7.1", remote("fe80::1", 7)},
    {":59535", local(59535)},
    {"", std::nullopt},
    {":", std::nullopt},
    {"0", std::nullopt},
    {":x", std::nullopt},
    {":-1", std::nullopt},
    {":+1", std::nullopt},
    {":1 ", std::nullopt},
    {":1.", std::nullopt},
    {":1.x", std::nullopt},
    {":59536", std::nullopt},
    {":99999999999", std::nullopt},
    {"host::0", std::nullopt},
    {"/private/tmp/com.example.launchd/org.xquartz:0", std::nullopt},
};

TEST(ParseXDisplay, ReadsDisplayNamesAsXClientsDo) {
    for (const ParseCase& row : parseCases) {
        EXPECT_EQ(ParseXDisplay(row.Display), row.Expected) << "DISPLAY=" << row.Display;
    }
}

struct ChoiceCase {
    const char* QtQpaPlatform;
    const char* WaylandDisplay;
    const char* Display;
    bool Reachable;
    std::optional<std::string> Expected;
    bool Probed; // whether the X server had to be asked
};

const ChoiceCase choiceCases[] = {
    // A Wayland session with its X server: X, Wayland behind it.
    {"", "wayland-0", ":0", true, "xcb;wayland", true},
    {"", "wayland-1", ":1.0", true, "xcb;wayland", true},
    {"", "wayland-0", "localhost:10.0", true, "xcb;wayland", true},
    // The X server named is not there: the toolkit's own choice, Wayland.
    {"", "wayland-0", ":0", false, std::nullopt, true},
    {"", "wayland-0", "", true, std::nullopt, false},
    {"", "wayland-0", "not a display", true, std::nullopt, false},
    // The user chose a platform.
    {"wayland", "wayland-0", ":0", true, std::nullopt, false},
    {"xcb", "wayland-0", ":0", true, std::nullopt, false},
    {"offscreen", "wayland-0", ":0", true, std::nullopt, false},
    {"wayland;xcb", "wayland-0", ":0", true, std::nullopt, false},
    // No Wayland session: the toolkit already runs on X, and nothing is asked.
    {"", "", ":0", true, std::nullopt, false},
    {"", "", "", false, std::nullopt, false},
};

TEST(ChoosePlatform, AsksForXInAWaylandSessionWhoseXServerIsReachable) {
    for (const ChoiceCase& row : choiceCases) {
        std::vector<XDisplayAddress> asked;
        const auto reachable = [&](const XDisplayAddress& address) {
            asked.push_back(address);
            return row.Reachable;
        };
        const PlatformEnvironment environment{row.QtQpaPlatform, row.WaylandDisplay, row.Display};
        const std::string where = std::string("QT_QPA_PLATFORM=") + row.QtQpaPlatform +
                                  " WAYLAND_DISPLAY=" + row.WaylandDisplay +
                                  " DISPLAY=" + row.Display;
        EXPECT_EQ(ChoosePlatform(environment, reachable), row.Expected) << where;
        ASSERT_EQ(asked.size(), row.Probed ? 1u : 0u) << where;
        if (row.Probed) {
            EXPECT_EQ(asked.front(), ParseXDisplay(row.Display)) << where;
        }
    }
}

#if PLUHAR_X_AND_WAYLAND

// A listening socket made by the test, closed at the end of its scope.
class Listener {
public:
    Listener(int family, const sockaddr* address, socklen_t length)
        : Fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (Fd >= 0 && (::bind(Fd, address, length) != 0 || ::listen(Fd, 1) != 0)) {
            ::close(Fd);
            Fd = -1;
        }
    }
    ~Listener() {
        if (Fd >= 0) {
            ::close(Fd);
        }
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    bool Listening() const { return Fd >= 0; }

private:
    int Fd;
};

// The abstract socket of display `number`, as an X server on Linux listens on it; the test
// makes none in /tmp/.X11-unix, which belongs to the machine's real servers.
sockaddr_un abstractXSocket(int number, socklen_t& length) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    return address;
}

TEST(XDisplayReachable, FindsALocalServerOnlyWhileItListens) {
    // A display number no real server is likely to have; one that has it would be found.
    const int number = 40000 + static_cast<int>(::getpid() % 10000);
    ASSERT_FALSE(XDisplayReachable(local(number))) << "display :" << number << " is taken";
    {
        socklen_t length = 0;
        const sockaddr_un address = abstractXSocket(number, length);
        Listener server(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
        ASSERT_TRUE(server.Listening());
        EXPECT_TRUE(XDisplayReachable(local(number)));
        EXPECT_FALSE(XDisplayReachable(local(number + 1)));
    }
    EXPECT_FALSE(XDisplayReachable(local(number)));
}

TEST(XDisplayReachable, FindsAServerOnATcpPortOnlyWhileItListens) {
    // The first free port from 6000 + 500 on, on the loopback interface.
    for (int number = 500; number < 600; ++number) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
        if (XDisplayReachable(remote("127.0.0.1", number))) {
            continue; // taken by someone else
        }
        {
            Listener server(AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            if (!server.Listening()) {
                continue;
            }
            EXPECT_TRUE(XDisplayReachable(remote("127.0.0.1", number)));
            EXPECT_TRUE(XDisplayReachable(remote("localhost", number)));
        }
        EXPECT_FALSE(XDisplayReachable(remote("127.0.0.1", number)));
        return;
    }
    FAIL() << "no free loopback port between 6500 and 6599";
}

TEST(XDisplayReachable, AHostThatIsNotThereIsNotReachable) {
    // A name that cannot resolve, and an address reserved for documentation that no route
    // answers; the second waits for the connection a bounded time.
    EXPECT_FALSE(XDisplayReachable(remote("no-such-host.invalid", 0)));
    EXPECT_FALSE(XDisplayReachable(remote("192.0.2.1", 0)));
}

#endif

} // namespace
