#!/usr/bin/env bash
# Builds the program and its tests for both targets (i686, the shipped one,
# and x86_64), runs every test under Wine on a private Xvfb display (at
# 96 DPI, then the display-scale tests at 144 DPI), then the end-to-end test
# of the 32-bit program at 96 DPI and its short run at 144 DPI.
#   scripts/test.sh            install what is missing, build, test both
#   TEST_ARCHES=i686 scripts/test.sh    one target only
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/xvfb.sh"

"$root/scripts/install-deps.sh"

jobs="$(nproc)"
status=0
for arch in ${TEST_ARCHES:-i686 x86_64}; do
  build="$root/build/$arch"
  echo "== $arch: build"
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-w64-mingw32.cmake" \
        ${CMAKE_ARGS:-} >/dev/null
  cmake --build "$build" -j "$jobs"

  echo "== $arch: test"
  "$root/scripts/run-tests-under-wine.sh" "$build" || status=1
  echo "== $arch: test at 150 % (144 DPI)"
  WINE_DPI=144 "$root/scripts/run-tests-under-wine.sh" "$build" || status=1
done

echo "== end to end: the 32-bit program driven like a user"
bash "$root/tests/e2e/run_e2e.sh" || status=1
echo "== end to end at 150 % (144 DPI)"
E2E_DPI=144 bash "$root/tests/e2e/run_e2e.sh" || status=1
exit $status
