#!/usr/bin/env bash
# Builds the Poppler PDF library's core (parser, text extraction, Splash rasteriser) with the
# FreeType font engine from Debian's source packages, with the Windows cross compiler, as static
# libraries under <prefix>/poppler and <prefix>/freetype, over the JPEG codec that
# build-libjpeg.sh built into <libjpeg prefix>/libjpeg. Debian's patches are applied. No
# wrappers, no utilities, no colour management, no JPEG 2000.
# Usage: build-poppler.sh <prefix> <toolchain file> <libjpeg prefix>   (through third-party.sh)
set -euo pipefail

freetype_version="2.12.1+dfsg-5+deb12u4"   # pinned: bookworm's freetype
poppler_version="22.12.0-2+deb12u2"        # pinned: bookworm's poppler
prefix=$(realpath -m "$1")
toolchain=$(realpath "$2")
jpeg=$(realpath "$3")/libjpeg
jobs=$(nproc)

mkdir -p "$prefix/src" && cd "$prefix/src"
# apt-get checks the downloads against the signed index, dpkg-source against the .dsc's sums.
unpack() {
  local package=$1 version=$2
  apt-get source --download-only -qq "$package=$version" >/dev/null
  dpkg-source -x "${package}_${version#*:}.dsc" "$package" >/dev/null
}
unpack freetype "$freetype_version"
unpack poppler "$poppler_version"

# Host libraries must not be found through pkg-config.
export PKG_CONFIG_LIBDIR=/nonexistent

run_quietly() { "$@" >build.log 2>&1 || { cat build.log; exit 1; }; }

# No gzip-compressed fonts: FreeType's own zlib copy would clash with the engine's zlib.
sed -i 's|^#define FT_CONFIG_OPTION_USE_ZLIB$|/* no FT_CONFIG_OPTION_USE_ZLIB */|' \
  freetype/include/freetype/config/ftoption.h
run_quietly cmake -Wno-dev -S freetype -B freetype-build -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DCMAKE_INSTALL_PREFIX="$prefix/freetype"
run_quietly cmake --build freetype-build -j"$jobs" --target install

# The core compiles in batches of units (a third less time); the units whose file-local names
# clash with another's are compiled on their own.
cat >unity-apart.cmake <<'EOF'
file(GLOB widths ${CMAKE_SOURCE_DIR}/poppler/*Widths.pregenerated.c)
set_source_files_properties(${widths} ${CMAKE_SOURCE_DIR}/poppler/CMap.cc
  ${CMAKE_SOURCE_DIR}/splash/Splash.cc ${CMAKE_SOURCE_DIR}/splash/SplashBitmap.cc
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
EOF
run_quietly cmake -Wno-dev -S poppler -B poppler-build -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DENABLE_UTILS=OFF -DENABLE_CPP=OFF \
  -DENABLE_GLIB=OFF -DENABLE_GOBJECT_INTROSPECTION=OFF -DENABLE_QT5=OFF -DENABLE_QT6=OFF \
  -DENABLE_BOOST=OFF -DENABLE_LIBCURL=OFF -DENABLE_ZLIB=OFF -DENABLE_LIBOPENJPEG=none \
  -DENABLE_CMS=none -DENABLE_DCTDECODER=libjpeg -DRUN_GPERF_IF_PRESENT=OFF \
  -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF -DBUILD_CPP_TESTS=OFF \
  -DBUILD_MANUAL_TESTS=OFF -DENABLE_RELOCATABLE=OFF -DCMAKE_DISABLE_FIND_PACKAGE_NSS3=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_Cairo=ON \
  -DFREETYPE_INCLUDE_DIR_ft2build="$prefix/freetype/include/freetype2" \
  -DFREETYPE_INCLUDE_DIR_freetype2="$prefix/freetype/include/freetype2" \
  -DFREETYPE_LIBRARY="$prefix/freetype/lib/libfreetype.a" \
  -DJPEG_INCLUDE_DIR="$jpeg/include" -DJPEG_LIBRARY="$jpeg/lib/libjpeg.a" \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_PROJECT_INCLUDE="$prefix/src/unity-apart.cmake"
run_quietly cmake --build poppler-build -j"$jobs" --target poppler

# The core's headers as its own build sees them: goo/, fofi/, splash/ and poppler/ side by side.
out="$prefix/poppler"
mkdir -p "$out/lib" "$out/include"
cp poppler-build/libpoppler.a "$out/lib/"
for dir in goo fofi splash poppler; do
  mkdir -p "$out/include/$dir"
  cp poppler/$dir/*.h "$out/include/$dir/"
done
cp poppler-build/poppler/poppler-config.h poppler-build/poppler_private_export.h \
  "$out/include/poppler/"
echo "freetype and poppler built into $prefix"
