#!/usr/bin/env bash
# Builds the GIF loading benchmark and runs each case under Wine, each in a fresh process.
# Usage: bench/gif_load/run.sh [case...]   (default: every case; BUILD_ROOT as for scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
arch=$("$root/scripts/wine-arch.sh")
build=${BUILD_ROOT:-$root/build}/$arch
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-mingw.cmake" >/dev/null
cmake --build "$build" --target gif_load_bench -j3 >/dev/null
wine=/usr/lib/wine/wine64
[ "$arch" = i686 ] && wine=/usr/lib/wine/wine
cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(tiny_frames comment_lines app_blocks)
for c in "${cases[@]}"; do
  bash "$root/scripts/with-wine.sh" "$build" "$wine" "$build/bench/gif_load/gif_load_bench.exe" "$c"
done
