#!/usr/bin/env bash
# Runs the tests of one build tree with ctest under Wine:
#   run-tests-under-wine.sh BUILD_DIR [ctest arguments...]
# The tests make real windows, so they get private Xvfb displays and Wine
# virtual desktops of their own. Tests that need no screen run at once, as
# many as there are cores, in the tree's session. Tests that take the focus
# or read the screen (add_wine_test's SCREEN) each take one of a pool of
# screen slots (display, prefix copy, Wine server, desktop: see
# wine-session.sh); SCREEN_SLOTS sets how many (a third of the cores, at
# least one, unless told). The tests labelled high_dpi run only in a session
# of another DPI: WINE_DPI=144 run-tests-under-wine.sh BUILD_DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
shift
cores="$(nproc)"
slots="${SCREEN_SLOTS:-$(((cores + 2) / 3))}"
. "$root/scripts/wine-session.sh"
trap stop_wine_session EXIT
start_wine_session "$build"
start_screen_slots "$slots"
cd "$build"
# ctest hands each SCREEN test one slot of this many (tests/CMakeLists.txt).
pool="$build/screen-slots-${WINE_DPI:-96}dpi.json"
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"screen": ['
  for ((i = 0; i < slots; i++)); do printf '%s{"id": "%d", "slots": 1}' "$([ "$i" = 0 ] || echo ,)" "$i"; done
  printf ']}]}\n'
} > "$pool"
if [ "${WINE_DPI:-96}" = 96 ]; then labels=(-LE high_dpi); else labels=(-L high_dpi); fi
ctest --output-on-failure -j "$cores" --timeout 300 --resource-spec-file "$pool" "${labels[@]}" "$@"
