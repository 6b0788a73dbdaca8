#!/usr/bin/env bash
# Builds the IJG-compatible JPEG library from Debian's libjpeg-turbo source package with a Windows
# cross compiler, as a static library under <prefix>/libjpeg (sources in <prefix>/src).
# Usage: build-libjpeg.sh <prefix> <toolchain file>   (called through third-party.sh)
set -euo pipefail

version="1:2.1.5-2"          # pinned: bookworm's libjpeg-turbo
upstream="2.1.5"
prefix=$(realpath -m "$1")
toolchain=$(realpath "$2")
mkdir -p "$prefix/src" && cd "$prefix/src"
apt-get source --download-only -qq "libjpeg-turbo=$version"
dpkg-source -x --no-check libjpeg-turbo_*.dsc libjpeg-turbo >/dev/null

cmake -S libjpeg-turbo -B build -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix/libjpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
  -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF >/dev/null
cmake --build build -j"$(nproc)" --target jpeg-static >/dev/null
mkdir -p "$prefix/libjpeg/lib" "$prefix/libjpeg/include"
cp build/libjpeg.a "$prefix/libjpeg/lib/libjpeg.a"
cp libjpeg-turbo/jpeglib.h libjpeg-turbo/jmorecfg.h libjpeg-turbo/jerror.h build/jconfig.h \
  "$prefix/libjpeg/include/"
echo "libjpeg-turbo $upstream built into $prefix"
