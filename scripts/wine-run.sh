#!/usr/bin/env bash
# Runs a Windows program under Wine in a given prefix (ctest's emulator).
#   wine-run.sh PREFIX PROGRAM [ARGS...]
# Inside a session that start_wine_session began (wine-session.sh), the
# session's prefix counts: a tree has a second prefix for a high DPI.
set -e
export WINEPREFIX="${PROJECT_WINE_PREFIX:-$1}"
shift
. "$(dirname "$0")/wine-env.sh"
exec wine "$@"
