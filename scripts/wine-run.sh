#!/usr/bin/env bash
# Runs a Windows program under Wine in a given prefix (ctest's emulator).
#   wine-run.sh PREFIX PROGRAM [ARGS...]
# Inside a session that start_wine_session began (wine-session.sh), the
# session's prefix counts: a tree has a second prefix for a high DPI. A test
# that ctest handed a screen slot (its resource group names the slot's id)
# runs on that slot's display, in that slot's copy of the prefix.
set -e
export WINEPREFIX="${PROJECT_WINE_PREFIX:-$1}"
shift
if [ -n "${CTEST_RESOURCE_GROUP_0_SCREEN:-}" ] && [ -n "${PROJECT_SCREEN_SLOTS:-}" ]; then
  slot="${CTEST_RESOURCE_GROUP_0_SCREEN#id:}"  # "id:3,slots:1"
  slot="${slot%%,*}"
  display_of_slot="PROJECT_SLOT_DISPLAY_$slot"
  export DISPLAY="${!display_of_slot:?no display for screen slot $slot}"
  export WINEPREFIX="$WINEPREFIX-slot$slot"
fi
. "$(dirname "$0")/wine-env.sh"
exec wine "$@"
