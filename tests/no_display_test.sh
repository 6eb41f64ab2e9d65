#!/bin/sh
# SPDX-License-Identifier: MIT
# Started without any display, the program says so in one sentence and exits non-zero.
program=$1
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1) && {
    echo "exited with 0 without a display"
    exit 1
}
echo "$output"
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] && printf '%s' "$output" | grep -q 'no display'
