#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop of x_desktop.sh with the accessibility bus, under the name the benchmark notes
# use; ATSPI_DESKTOP_SECONDS is its time limit.
#   atspi_desktop.sh COMMAND [ARGUMENT ...]
DESKTOP_SECONDS=${ATSPI_DESKTOP_SECONDS:-150} exec "$(dirname "$0")/x_desktop.sh" --accessibility "$@"
