#!/usr/bin/env bash
# Builds the program and its tests for both targets (i686, the shipped one,
# and x86_64), runs every test under Wine (at 96 DPI, then the display-scale
# tests at 144 DPI), the end-to-end test of the 32-bit program at 96 and at
# 144 DPI beside them, and the code checks (scripts/check-code.sh); prints
# the wall time at the end.
#   scripts/test.sh            install what is missing, build, test both
#   TEST_ARCHES=i686 scripts/test.sh    one target only
# How much runs at once follows the number of cores (nproc): the builds use
# them all, each test run hands out screen slots by them
# (scripts/run-tests-under-wine.sh). The end-to-end runs and the code checks
# start first, and a target's tests run while the next target builds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
started=$(date +%s)

"$root/scripts/install-deps.sh"

jobs="$(nproc)"
status=0
arches=(${TEST_ARCHES:-i686 x86_64})
logs="$root/build/test-logs"
mkdir -p "$logs"

# The end-to-end runs and the code checks start at once, each in a build
# tree, a display and a Wine prefix of its own; their reports follow the
# unit tests'.
bash "$root/tests/e2e/run_e2e.sh" >"$logs/e2e-96dpi.log" 2>&1 &
e2e_96=$!
E2E_DPI=144 E2E_BUILD="$root/build/e2e-i686-144dpi" bash "$root/tests/e2e/run_e2e.sh" \
  >"$logs/e2e-144dpi.log" 2>&1 &
e2e_144=$!
"$root/scripts/check-code.sh" >"$logs/check-code.log" 2>&1 &
checks=$!
runs=()
# Interrupted, or stopped by a failed build, the run ends what it started
# (each ends what it started); at a normal end all of it has ended already.
end_started() { kill "$e2e_96" "$e2e_144" "$checks" "${runs[@]}" 2>/dev/null || true; }
trap end_started EXIT
trap 'exit 130' INT TERM

# A target's tests (at 96 DPI, then the display-scale ones at 144) run while
# the next target builds: each run has a session and screen slots of its own.
test_arch() {
  local build="$1" code=0
  echo "== $arch: test"
  "$root/scripts/run-tests-under-wine.sh" "$build" || code=1
  echo "== $arch: test at 150 % (144 DPI)"
  WINE_DPI=144 "$root/scripts/run-tests-under-wine.sh" "$build" || code=1
  return $code
}
for arch in "${arches[@]}"; do
  build="$root/build/$arch"
  echo "== $arch: build"
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-w64-mingw32.cmake" \
        ${CMAKE_ARGS:-} >/dev/null
  cmake --build "$build" -j "$jobs"
  test_arch "$build" >"$logs/tests-$arch.log" 2>&1 &
  runs+=($!)
done

for i in "${!arches[@]}"; do
  wait "${runs[$i]}" || status=1
  cat "$logs/tests-${arches[$i]}.log"
done
echo "== end to end: the 32-bit program driven like a user"
wait "$e2e_96" || status=1
cat "$logs/e2e-96dpi.log"
echo "== end to end at 150 % (144 DPI)"
wait "$e2e_144" || status=1
cat "$logs/e2e-144dpi.log"
echo "== code checks (clang-tidy, clang-format)"
wait "$checks" || status=1
cat "$logs/check-code.log"

elapsed=$(($(date +%s) - started))
echo "== scripts/test.sh took $((elapsed / 60)) min $((elapsed % 60)) s ($(nproc) cores)"
exit $status
