#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts a desktop of its own, as a pupil's desktop runs the program: an X server without a
# screen and a window manager on it (none with --bare), and with --accessibility also a session
# bus and the accessibility bus for a screen reader; then runs COMMAND there on Qt's X platform
# for at most DESKTOP_SECONDS (150 unless given), on a screen of DESKTOP_SCREEN pixels (1280x1024
# unless given). The window manager is openbox, or the one DESKTOP_WINDOW_MANAGER names: kwin
# (KDE's, with a session bus of its own and without compositing), xfwm4 or fluxbox; each is
# awaited until it manages the screen. Every X test of the suite runs on one of these: the X
# server picks a display of its own, so tests that run at the same time never share one. Every process started here is
# ended on the way out, whatever happens; a program that COMMAND starts in a process group of its
# own is ended too when COMMAND writes its id to $DESKTOP_DIR/program.pid.
#   x_desktop.sh [--bare] [--accessibility] COMMAND [ARGUMENT ...]
# A window test under openbox: x_desktop.sh flow_test
# The same under kwin: DESKTOP_WINDOW_MANAGER=kwin x_desktop.sh window_layer_test
# The screen without any window manager: x_desktop.sh --bare entry_test
# The test over the bus: x_desktop.sh --accessibility python3 atspi_client.py PROGRAM
# Start-up with a reader on: x_desktop.sh --accessibility startup_runner RUNS NAME=PATH ...
set -euo pipefail
accessibility=false
window_manager=true
if [[ ${1:-} == --bare ]]; then
    window_manager=false
    shift
fi
if [[ ${1:-} == --accessibility ]]; then
    accessibility=true
    shift
fi
limit=${DESKTOP_SECONDS:-150}

work=$(mktemp -d)
groups=()
cleanup() {
    # COMMAND, if a signal ended this script first; the program, if COMMAND could not end it;
    # then the window manager, the buses and the X server, each with whatever it started.
    if [[ -n ${command:-} ]]; then
        kill -TERM "$command" 2>/dev/null || true
    fi
    if [[ -s $work/program.pid ]]; then
        groups+=("$(cat "$work/program.pid")")
    fi
    # fluxbox hangs in its handler of the request to end when that comes while it is busy (the
    # program's windows just gone): it is asked once it waits for events again, a second at most.
    if [[ -n ${asked_when_idle:-} ]]; then
        for _ in $(seq 20); do
            [[ $(cat "/proc/$asked_when_idle/wchan" 2>/dev/null) == do_select ]] && break
            sleep 0.05
        done
    fi
    # Asked politely, each has five seconds to end before it is killed.
    for group in "${groups[@]}"; do
        kill -TERM -- "-$group" 2>/dev/null || true
    done
    for group in "${groups[@]}"; do
        for _ in $(seq 50); do
            kill -0 -- "-$group" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- "-$group" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Each helper leads a process group of its own, so that what it starts ends with it.
start() {
    setsid "$@" &
    groups+=("$!")
}

# Waits up to ten seconds for a command to succeed; on the way out, says what a window manager
# that did not come said of itself.
await() {
    local what=$1
    shift
    for _ in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "x_desktop: no $what" >&2
    if [[ -s $work/window-manager.log ]]; then
        tail -20 "$work/window-manager.log" >&2
    fi
    exit 1
}

# Without a reset when its last client leaves: the tools that ask whether a window manager has
# come are clients too, and a window manager that connects while the server resets finds none.
start Xvfb -noreset -displayfd 5 -screen 0 "${DESKTOP_SCREEN:-1280x1024}x24" -nolisten tcp 5>"$work/display" 2>/dev/null
await "X server" test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"

# A session bus of the desktop's own, started once.
session_bus_address=
session_bus() {
    if [[ -z $session_bus_address ]]; then
        start dbus-daemon --session --nofork --print-address=5 5>"$work/bus"
        await "session bus" test -s "$work/bus"
        DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
        session_bus_address=$DBUS_SESSION_BUS_ADDRESS
        export DBUS_SESSION_BUS_ADDRESS
    fi
}

if $accessibility; then
    session_bus

    start "${ATSPI_BUS_LAUNCHER:-/usr/libexec/at-spi-bus-launcher}" --launch-immediately
    # Asked for by name only once the launcher holds it: asking earlier would have the session
    # bus start a launcher of its own.
    launcher_ready() {
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q 'boolean true'
    }
    await "accessibility bus" launcher_ready
    # The reader's settings: the bridge is on although no reader announced itself.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 ATSPI_DESKTOP_DIR=$work
fi

# The window manager and the program read no desktop settings of the machine they run on.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work DESKTOP_DIR=$work
export QT_QPA_PLATFORM=xcb
# Whether the window manager that names itself `name` on the root window manages the screen: it
# has put up its check window, and the check window carries its name.
names_itself() {
    local check
    check=$(xprop -root -notype 32x ' $0' _NET_SUPPORTING_WM_CHECK) || return 1
    xprop -id "${check##* }" -notype _NET_WM_NAME | grep -q "= \"$1\"\$"
}
if $window_manager; then
    case ${DESKTOP_WINDOW_MANAGER:-openbox} in
    openbox)
        # openbox runs its start-up command once it manages the screen, so that the first window
        # COMMAND maps is already placed and focused by it.
        start openbox --sm-disable --startup "touch $work/window-manager" >/dev/null 2>&1
        await "window manager" test -e "$work/window-manager"
        ;;
    kwin)
        # kwin asks for its shortcuts over a session bus, on X and with no Plasma session around
        # it; drawing without compositing spares the tests a software OpenGL. It puts up its
        # check window once it has taken the screen's windows in.
        session_bus
        start env -u KDE_FULL_SESSION -u WAYLAND_DISPLAY KWIN_COMPOSE=N kwin_x11 --replace \
            >"$work/window-manager.log" 2>&1
        await "window manager" names_itself KWin
        ;;
    xfwm4)
        # Xfce's, without its compositor; it reads its settings from Xfce's settings service,
        # which the session bus starts, and asks for no accessibility bus.
        session_bus
        start env NO_AT_BRIDGE=1 xfwm4 --compositor=off --sm-client-disable \
            >"$work/window-manager.log" 2>&1
        await "window manager" names_itself Xfwm4
        ;;
    fluxbox)
        # fluxbox keeps its settings in the home folder: a fresh one, the defaults.
        start env HOME="$work" fluxbox >"$work/window-manager.log" 2>&1
        asked_when_idle=${groups[-1]}
        await "window manager" names_itself Fluxbox
        ;;
    *)
        echo "x_desktop: no window manager called ${DESKTOP_WINDOW_MANAGER}" >&2
        exit 2
        ;;
    esac
fi
# Waited for in the background, so that a signal to end ends COMMAND and the desktop at once.
timeout --kill-after=5 "$limit" "$@" &
command=$!
wait "$command"
