#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs COMMAND as under a KDE Plasma session with the colour scheme SCHEME (a kdeglobals file):
# the scheme goes where Plasma's colour settings write it, in the desktop's own configuration
# folder (x_desktop.sh gives each desktop one), and Qt's KDE platform theme reads it from there.
#   with_kde_colours.sh SCHEME COMMAND [ARGUMENT ...]
set -euo pipefail
scheme=$1
shift
: "${XDG_CONFIG_HOME:?with_kde_colours: no desktop configuration folder}"
mkdir -p "$XDG_CONFIG_HOME"
cp -- "$scheme" "$XDG_CONFIG_HOME/kdeglobals"
export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5
exec "$@"
