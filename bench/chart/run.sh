#!/usr/bin/env bash
# Builds the chart benchmarks and runs them under Wine: the test chart against bare GDI, then the
# test chart with a reading far beyond its axis.
# Usage: bench/chart/run.sh [rounds (default 5)]   (BUILD_ROOT as for scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
arch=$("$root/scripts/wine-arch.sh")
build=${BUILD_ROOT:-$root/build}/$arch
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-mingw.cmake" >/dev/null
cmake --build "$build" --target chart_bench chart_extremes_bench -j"$(nproc)" >/dev/null
wine=/usr/lib/wine/wine64
[ "$arch" = i686 ] && wine=/usr/lib/wine/wine
bash "$root/scripts/with-wine.sh" "$build" bash -c '"$1" "$2/chart_bench.exe" "$3" &&
  "$1" "$2/chart_extremes_bench.exe" "$3"' - "$wine" "$build/bench/chart" "${1:-5}"
