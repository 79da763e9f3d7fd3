#!/usr/bin/env bash
# The code checks: clang-tidy with the checks .clang-tidy names over the
# product code (app/, forms/, skin/, win32/), compiled for the i686 target
# with mingw-w64's headers, and clang-format (.clang-format) over every
# tracked C and C++ file. Prints each finding; exits non-zero if there is one.
#   scripts/check-code.sh                 both checks
#   scripts/check-code.sh --format-only   the format check alone
# A file the format check names is put right with `clang-format -i FILE`.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
status=0

echo "== clang-format: every tracked C and C++ file"
mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "check-code: the files above are not formatted (clang-format -i FILE)" >&2
  status=1
fi
[ "${1:-}" = --format-only ] && exit $status

echo "== clang-tidy: the product code for i686"
build="$root/build/check-i686"
# A tree only for its compile commands (nothing is built). Under Windows-GNU
# CMake passes include folders in response files, which clang-tidy reads.
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" \
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=OFF >/dev/null
compiler="$(grep -m1 -o '"command": "[^ ]*' "$build/compile_commands.json" | cut -d'"' -f4)"
# clang takes the target from --target, but its own guess of the mingw-w64
# folders misses the C++ library of the compiler the build uses: the
# compiler names them.
extra=(--extra-arg=--target=i686-w64-mingw32)
while IFS= read -r folder; do
  extra+=("--extra-arg=-isystem$(realpath "$folder")")
done < <("$compiler" -xc++ -E -v /dev/null 2>&1 |
         sed -n '/<\.\.\.> search starts here/,/End of search/p' | sed -n 's/^ \(\/.*\)/\1/p')
mapfile -t product < <(git ls-files 'app/*.cpp' 'forms/*.cpp' 'skin/*.cpp' 'win32/*.cpp')
if ! printf '%s\n' "${product[@]}" |
     xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet "${extra[@]}" 2>/dev/null; then
  echo "check-code: clang-tidy found the above" >&2
  status=1
fi
[ "$status" = 0 ] && echo "check-code: no findings"
exit $status
