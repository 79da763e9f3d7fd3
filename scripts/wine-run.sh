#!/usr/bin/env bash
# Runs a Windows program under Wine in a given prefix (ctest's emulator).
#   wine-run.sh PREFIX PROGRAM [ARGS...]
set -e
export WINEPREFIX="$1"
shift
. "$(dirname "$0")/wine-env.sh"
exec wine "$@"
