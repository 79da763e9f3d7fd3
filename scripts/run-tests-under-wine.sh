#!/usr/bin/env bash
# Runs the tests of one build tree with ctest under Wine:
#   run-tests-under-wine.sh BUILD_DIR [ctest arguments...]
# The tests make real windows, so they get a private Xvfb display and a Wine
# virtual desktop of their own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
shift
. "$root/scripts/xvfb.sh"

export WINEPREFIX="$build/wineprefix"
. "$root/scripts/wine-env.sh"

cleanup() {
  wineserver -k 2>/dev/null || true
  stop_xvfb
}
trap cleanup EXIT

start_xvfb
"$root/scripts/wine-prefix.sh" "$WINEPREFIX" --virtual-desktop
# A server left from a run without a display would refuse windows.
wineserver -k 2>/dev/null || true
# Wine's first process starts the server and its system processes, which
# inherit the caller's output: started here, detached, they cannot hold
# ctest's pipes open. The keeper's hidden window keeps the desktop between
# test processes.
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
wine "$build/bin/desktop_keeper.exe" </dev/null >/dev/null 2>&1 &

cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 300 "$@"
