#!/usr/bin/env bash
# Runs the tests of one build tree with ctest under Wine:
#   run-tests-under-wine.sh BUILD_DIR [ctest arguments...]
# The tests make real windows, so they get a private Xvfb display and a Wine
# virtual desktop of their own. The tests labelled high_dpi run only in a
# session of another DPI: WINE_DPI=144 run-tests-under-wine.sh BUILD_DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
shift
. "$root/scripts/wine-session.sh"
trap stop_wine_session EXIT
start_wine_session "$build"
cd "$build"
if [ "${WINE_DPI:-96}" = 96 ]; then labels=(-LE high_dpi); else labels=(-L high_dpi); fi
ctest --output-on-failure -j "$(nproc)" --timeout 300 "${labels[@]}" "$@"
