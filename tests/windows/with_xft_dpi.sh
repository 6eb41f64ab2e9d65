#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs COMMAND with the X resource Xft.dpi set to DPI on the display, as a desktop's "large
# text" setting does (144 is one and a half times 96).
#   with_xft_dpi.sh DPI COMMAND [ARGUMENT ...]
set -euo pipefail
dpi=$1
shift
xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
exec "$@"
