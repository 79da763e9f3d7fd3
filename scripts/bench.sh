#!/usr/bin/env bash
# Builds the 32-bit program and the benchmark in a tree of their own and
# prints the figures (one per line), measured under Wine on a private Xvfb
# display. The Wine desktop is 3840x2160 on an X screen as large: Wine caps
# windows near its desktop's size, and every size the benchmark asks for
# must be real.
#   scripts/bench.sh [GROUP...]   (see bench/skin_bench.cpp; all by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build/bench-i686"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)" --target skin_bench desktop_keeper
. "$root/scripts/wine-session.sh"
trap stop_wine_session EXIT
start_wine_session "$build" 3840x2160
wine "$build/bin/skin_bench.exe" "$@" </dev/null
