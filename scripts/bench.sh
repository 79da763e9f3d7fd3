#!/usr/bin/env bash
# Builds the 32-bit program and the benchmark, and prints the engine's
# figures (one per line) measured under Wine on a private Xvfb display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build/i686"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)" --target skin_bench desktop_keeper
. "$root/scripts/wine-session.sh"
trap stop_wine_session EXIT
start_wine_session "$build"
wine "$build/bin/skin_bench.exe" </dev/null
