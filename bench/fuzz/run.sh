#!/usr/bin/env bash
# Fuzzes the readers, each for a while: the mask engine and the number texts natively with
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer (host/), the others under Wine
# through the real units with the coverage-guided driver (driver/). Not part of the tests.
# Usage: bench/fuzz/run.sh [seconds per harness (default 60)] [harness...]
#   harnesses: mask number component_stream series_stream html_text test_file texture
#              numeric_text cursor_file pictures pdf_import (default: all)
# Grown corpora and the inputs of findings go to $FUZZ_OUT/<harness> (default
# /tmp/fuzz-$USER); BUILD_ROOT as for scripts/build.sh. A harness's input found earlier runs
# again with: <harness>.exe -run <output folder> <input file...> (under scripts/with-wine.sh);
# <harness>.exe -check-memory <output folder> shows the memory watchdog ending a run (exit 4),
# -check-timeout the 10 s limit on an input's processor time (exit 3).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bash "$root/scripts/setup.sh" clang libclang-rt-14-dev
seconds=${1:-60}
shift || true
host_harnesses=(mask number)
wine_harnesses=(component_stream series_stream html_text test_file texture numeric_text
                cursor_file pictures pdf_import)
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=("${host_harnesses[@]}" "${wine_harnesses[@]}")
out=${FUZZ_OUT:-/tmp/fuzz-${USER:-$(id -un)}}
mkdir -p "$out"

is_host() { [[ " ${host_harnesses[*]} " == *" $1 "* ]]; }

# Builds what the chosen harnesses need.
host_build=$out/host-build
arch=$("$root/scripts/wine-arch.sh")
build=${BUILD_ROOT:-$root/build}/$arch
wine=/usr/lib/wine/wine64
[ "$arch" = i686 ] && wine=/usr/lib/wine/wine
host_targets=() wine_targets=()
for h in "${harnesses[@]}"; do
  if is_host "$h"; then host_targets+=("${h}_fuzz"); else wine_targets+=("${h}_fuzz"); fi
done
if [ ${#host_targets[@]} -gt 0 ]; then
  cmake -S "$here/host" -B "$host_build" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$host_build" --target "${host_targets[@]}" -j2 >/dev/null
fi
if [ ${#wine_targets[@]} -gt 0 ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-mingw.cmake" \
    >/dev/null
  cmake --build "$build" --target "${wine_targets[@]}" -j2 >/dev/null
fi

summary=()
status=0
for h in "${harnesses[@]}"; do
  folder=$out/$h
  mkdir -p "$folder/corpus"
  echo "== $h: ${seconds}s"
  if is_host "$h"; then
    log=$folder/libfuzzer.log
    if (cd "$folder" && "$host_build/${h}_fuzz" -max_total_time="$seconds" -timeout=10 \
          -rss_limit_mb=2048 -max_len=4096 -artifact_prefix="$folder/" -print_final_stats=1 \
          "$folder/corpus" "$here/seeds/$h") >"$log" 2>&1; then
      line="$h: clean after ${seconds} s: $(grep -o 'Done [0-9]* runs' "$log" | tail -1)"
    else
      line="$h: FINDING (see $log and the crash- files in $folder)"
      grep -E "ERROR|SUMMARY|runtime error" "$log" | head -5
      status=1
    fi
  else
    seeds=()
    [ -d "$here/seeds/$h" ] && seeds+=("Z:$here/seeds/$h")
    [ "$h" = test_file ] && seeds+=("Z:$root/tests/app_testfile/fixtures")
    log=$folder/fuzz.log
    if bash "$root/scripts/with-wine.sh" "$build" "$wine" "$build/bench/fuzz/${h}_fuzz.exe" \
         "$seconds" "Z:$folder" "${seeds[@]}" >"$log" 2>&1; then :; else status=1; fi
    grep -aE "FINDING|escaped|stack" "$log" | head -12 || true
    line=$(grep -aE "^$h: (clean|FINDINGS) |^FINDING" "$log" | tail -1 || true)
    if [ -z "$line" ]; then
      line="$h: FAILED: ended without a summary (see $log)"
      status=1
    fi
  fi
  echo "$line"
  summary+=("$line")
done
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $status
