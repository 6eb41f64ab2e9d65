#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts a desktop of its own for a screen reader: an X server without a screen, a window
# manager, a session bus and the accessibility bus on it; then runs COMMAND there, with Qt's
# accessibility bridge on, for at most ATSPI_DESKTOP_SECONDS. Every process started here is
# ended on the way out, whatever happens; a program that COMMAND starts in a process group of
# its own is ended too when COMMAND writes its id to $ATSPI_DESKTOP_DIR/program.pid.
#   atspi_desktop.sh COMMAND [ARGUMENT ...]
# The test over the bus: atspi_desktop.sh python3 atspi_client.py PROGRAM
# Start-up with a reader on: atspi_desktop.sh startup_runner RUNS NAME=PATH ...
set -euo pipefail
limit=${ATSPI_DESKTOP_SECONDS:-150}

work=$(mktemp -d)
groups=()
cleanup() {
    # The program, if the client could not end it; then the buses and the X server, each with
    # whatever it started.
    if [[ -s $work/program.pid ]]; then
        groups+=("$(cat "$work/program.pid")")
    fi
    for group in "${groups[@]}"; do
        kill -TERM -- "-$group" 2>/dev/null || true
    done
    sleep 0.3
    for group in "${groups[@]}"; do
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

# Waits up to ten seconds for a command to succeed.
await() {
    local what=$1
    shift
    for _ in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "atspi_desktop: no $what" >&2
    exit 1
}

start Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>/dev/null
await "X server" test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"

start dbus-daemon --session --nofork --print-address=5 5>"$work/bus"
await "session bus" test -s "$work/bus"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

start "${ATSPI_BUS_LAUNCHER:-/usr/libexec/at-spi-bus-launcher}" --launch-immediately
# Asked for by name only once the launcher holds it: asking earlier would have the session bus
# start a launcher of its own.
launcher_ready() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q 'boolean true'
}
await "accessibility bus" launcher_ready
start openbox --sm-disable

# The reader's settings: the bridge is on although no reader announced itself, and the
# program reads no desktop settings of the machine it runs on.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work ATSPI_DESKTOP_DIR=$work
timeout --kill-after=5 "$limit" "$@"
