#!/usr/bin/env bash
# Builds the program (the 32-bit build, the one that ships) and starts it
# under Wine. On a display the window opens there; without one (no DISPLAY)
# it runs on a private Xvfb, a screenshot of the screen is written to
# build/screenshot.png and the program is ended.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/xvfb.sh"

"$root/scripts/install-deps.sh"
build="$root/build/i686"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" \
      ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)" --target KillIconCatalogue
program="$build/bin/KillIconCatalogue.exe"

export WINEPREFIX="$root/build/run-prefix"
. "$root/scripts/wine-env.sh"

if [ -n "${DISPLAY:-}" ]; then
  "$root/scripts/wine-prefix.sh" "$WINEPREFIX"
  exec wine "$program"
fi

trap 'wineserver -k 2>/dev/null || true; stop_xvfb' EXIT
start_xvfb
"$root/scripts/wine-prefix.sh" "$WINEPREFIX"
wineserver -k 2>/dev/null || true
# A Wine virtual desktop draws the window frames, which no X window manager
# does here.
wine explorer /desktop=KillIconCatalogue,1024x768 "$program" </dev/null >/dev/null 2>&1 &
for _ in $(seq 120); do
  xdotool search --onlyvisible --name KillIconCatalogue >/dev/null 2>&1 && break
  sleep 0.5
done
sleep 2  # let it paint
screenshot="$root/build/screenshot.png"
import -window root -crop 723x562+0+0 "$screenshot"
echo "No display: the program ran on Xvfb; screenshot: $screenshot"
