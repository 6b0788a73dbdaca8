#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test executable under Wine through ctest.
# The 32-bit program is always built; the tests are built and run in the architecture Wine can
# run here. Each phase's time is printed as it ends ("test: ... in N s"; the third-party
# libraries print theirs as they are built).
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
phase_start=$SECONDS
phase() {
  echo "test: $1 in $((SECONDS - phase_start)) s (at $SECONDS s)"
  phase_start=$SECONDS
}

bash "$root/scripts/setup.sh"
phase "the machine set up"
arch=$("$root/scripts/wine-arch.sh")
if [ "$arch" != i686 ]; then
  # The 32-bit program is still compiled and linked; its tests run where wine32 does.
  echo "test: this kernel runs no 32-bit programs; the i686 program is built, the $arch tests run"
  bash "$root/scripts/build.sh" i686 -DBUILD_TESTING=OFF
  phase "the i686 program built"
fi
bash "$root/scripts/build.sh" "$arch" -DBUILD_TESTING=ON
phase "the $arch build with its tests built"
build=${BUILD_ROOT:-$root/build}/$arch
# Each test program runs in a lane of its own (a prefix, display and serial pairs), one lane a
# core. A test program that fails gets one more run: on a loaded machine Wine has been seen to
# end a program in its first milliseconds with no word of why. A fault that fails twice still
# fails.
lanes=$(nproc)
status=0
WINE_LANES=$lanes bash "$root/scripts/with-wine.sh" "$build" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error --repeat until-pass:2 \
  -j"$lanes" "$@" || status=$?
phase "the tests run"
exit "$status"
