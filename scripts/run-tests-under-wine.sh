#!/usr/bin/env bash
# Runs the tests of one build tree with ctest under Wine:
#   run-tests-under-wine.sh BUILD_DIR [ctest arguments...]
# The tests make real windows, so they get a private Xvfb display and a Wine
# virtual desktop of their own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
shift
. "$root/scripts/wine-session.sh"
trap stop_wine_session EXIT
start_wine_session "$build"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 300 "$@"
