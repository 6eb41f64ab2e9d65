#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command inside a Wayland session of its own: weston with Xwayland, its runtime folder
# in a temporary folder. weston runs nested in an Xvfb of its own rather than on its headless
# output, because only there it has a keyboard and a pointer, and so activates the windows it
# maps or raises as on a desktop. The command sees WAYLAND_DISPLAY and DISPLAY (Xwayland's) as
# in a desktop's Wayland session, and no platform chosen; PLUHAR_WESTON_KEYBOARD_DISPLAY names
# the Xvfb, whose keyboard is weston's. Whatever happens, weston, the X
# servers and the folder are removed. Without weston, Xwayland or Xvfb the test is reported as
# skipped (exit status 77).
#   in_weston.sh COMMAND [ARGUMENT ...]     (the command is ended after PLUHAR_WESTON_TIMEOUT s)
set -uo pipefail

for program in weston Xwayland weston-screenshooter Xvfb; do
    if ! command -v "$program" >/dev/null 2>&1; then
        echo "SKIPPED: $program is not installed (scripts/install-deps installs it)"
        exit 77
    fi
done

folder=$(mktemp -d "${TMPDIR:-/tmp}/pluhar-weston.XXXXXX")
weston_pid=
xvfb_pid=
command_pid=
# Ends a process group: politely, then for good after five seconds.
end_group() {
    kill -TERM -- "-$1" 2>/dev/null
    for _ in $(seq 50); do
        kill -0 -- "-$1" 2>/dev/null || return
        sleep 0.1
    done
    kill -KILL -- "-$1" 2>/dev/null
}
stop() {
    if [[ -n $command_pid ]]; then
        kill -TERM "$command_pid" 2>/dev/null
        wait "$command_pid" 2>/dev/null
    fi
    # weston and the X server it started run in a process group of their own, Xvfb in another.
    [[ -n $weston_pid ]] && end_group "$weston_pid"
    [[ -n $xvfb_pid ]] && end_group "$xvfb_pid"
    rm -rf "$folder"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP

export XDG_RUNTIME_DIR=$folder/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
socket=pluhar-test
# The desktop shell without its fades and zooms, so that a picture of the screen shows the
# windows as they stand, not half-way through an animation.
cat >"$folder/weston.ini" <<'END'
[shell]
animation=none
close-animation=none
startup-animation=none
focus-animation=none
END
# The servers end themselves after a while should this script be killed before it can.
setsid timeout 600 Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp \
    5>"$folder/outer-display" 2>/dev/null &
xvfb_pid=$!
outer=
for _ in $(seq 100); do
    outer=$(cat "$folder/outer-display" 2>/dev/null)
    [[ -n $outer ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ -z $outer ]]; then
    echo "Xvfb did not start"
    exit 1
fi

# --debug lets weston-screenshooter read the output, which fills weston's window on Xvfb.
DISPLAY=:$outer setsid timeout 600 weston --config="$folder/weston.ini" \
    --backend=x11-backend.so --use-pixman --width=1280 --height=1024 --xwayland --debug \
    --idle-time=0 --socket=$socket --log="$folder/weston.log" &
weston_pid=$!

display=
for _ in $(seq 100); do
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$folder/weston.log" \
        2>/dev/null)
    [[ -n $display && -S $XDG_RUNTIME_DIR/$socket ]] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ -z $display || ! -S $XDG_RUNTIME_DIR/$socket ]]; then
    echo "weston did not start; its log:"
    cat "$folder/weston.log" 2>/dev/null
    exit 1
fi

# In the background, so that a signal to this script is handled at once, not when the command
# ends. The command's own time limit lies within CTest's, so the script always stops weston.
# What the command keeps for a reader of its log goes where it was started.
export PLUHAR_TEST_OUTPUT=$PWD
cd "$folder" || exit 1
PLUHAR_WESTON_KEYBOARD_DISPLAY=:$outer WAYLAND_DISPLAY=$socket DISPLAY=$display timeout -k 5 "${PLUHAR_WESTON_TIMEOUT:-90}" "$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
if ((status != 0)); then
    echo "weston's log:"
    cat "$folder/weston.log"
fi
exit $status
