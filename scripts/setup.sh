#!/usr/bin/env bash
# Installs what the build and the tests need and is missing; quick when all is present.
# Runs as root without prompts. Only Debian's package registry is used.
# Usage: setup.sh [more packages...]   (the benchmarks name what they need besides)
set -euo pipefail

packages=(
  g++-mingw-w64-i686 g++-mingw-w64-x86-64-posix cmake make socat ccache
  wine wine64 xvfb xauth x11-utils xdotool
  googletest imagemagick ghostscript poppler-utils
  fonts-wine fonts-liberation fonts-dejavu-core
  cups cups-bsd printer-driver-cups-pdf
  dpkg-dev fp-utils locales qpdf
  # Mesa for Wine's opengl32: GLX on the X display, OSMesa for drawing into bitmaps.
  libgl1:amd64 libglx-mesa0:amd64 libgl1-mesa-dri:amd64 libosmesa6:amd64
  "$@"
)
# Wine's 32-bit half, only where the kernel runs 32-bit programs: elsewhere the tests run as
# 64-bit programs, and the 32-bit program is only built.
i386_packages=(
  wine32:i386 libcups2:i386
  libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386 libosmesa6:i386
)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# Whether the kernel runs 32-bit x86 programs: a 93-byte static program that only exits.
runs_32_bit_programs() {
  local probe
  probe=$(mktemp)
  printf '\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' >"$probe"
  chmod +x "$probe"
  local status=0
  "$probe" 2>/dev/null || status=1
  rm -f "$probe"
  return $status
}

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q '^install ok installed$'
}

if runs_32_bit_programs; then
  packages+=("${i386_packages[@]}")
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo_if_needed dpkg --add-architecture i386
    need_update=1
  fi
fi

# A deb-src entry for the main component lets the third-party libraries' source packages be
# fetched (libjpeg-turbo, zlib, libharu). It is derived from the machine's own binary source of
# its release, so the same server and suite serve the sources.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
src_list=/etc/apt/sources.list.d/radonmonitor-src.list

# Prints "deb-src [signed-by=...] <uri> <codename> main" for the first configured binary source
# of the release's main component, from one-line lists and deb822 files alike.
derive_source_entry() {
  local lists=() files=()
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && [ "$f" != "$src_list" ] && lists+=("$f")
  done
  for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && files+=("$f"); done
  {
    [ ${#lists[@]} -eq 0 ] || awk -v suite="$codename" '
      $1 == "deb" {
        opts = ""; i = 2
        if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ }; opts = opts " " $i; i++ }
        if ($(i + 1) != suite) next
        for (c = i + 2; c <= NF; c++) if ($c == "main") { print "deb-src" opts, $i, suite, "main"; exit }
      }' "${lists[@]}"
    [ ${#files[@]} -eq 0 ] || awk -v suite="$codename" '
      BEGIN { RS = ""; FS = "\n" }
      {
        types = uris = suites = comps = signed = enabled = ""
        for (n = 1; n <= NF; n++) {
          if ($n ~ /^#/ || $n !~ /:/) continue
          key = tolower(substr($n, 1, index($n, ":") - 1)); value = substr($n, index($n, ":") + 1)
          gsub(/^[ \t]+|[ \t]+$/, "", value)
          if (key == "types") types = " " value " "
          else if (key == "uris") uris = value
          else if (key == "suites") suites = " " value " "
          else if (key == "components") comps = " " value " "
          else if (key == "signed-by") signed = value
          else if (key == "enabled") enabled = tolower(value)
        }
        if (enabled == "no" || types !~ / deb / || suites !~ " " suite " " || comps !~ / main /) next
        split(uris, u, " ")
        print "deb-src" (signed != "" && signed !~ /\n/ ? " [signed-by=" signed "]" : ""), u[1], suite, "main"
        exit
      }' "${files[@]}"
  } | head -1
}

entry=$(derive_source_entry)
if [ -z "$entry" ]; then
  echo "setup: no configured package source of $codename's main component to take sources from" >&2
  exit 1
fi
if [ "$(cat "$src_list" 2>/dev/null)" != "$entry" ]; then
  echo "$entry" | sudo_if_needed tee "$src_list" >/dev/null
  need_update=1
fi
# An earlier setup wrote its entry here.
if [ -f /etc/apt/sources.list.d/radonmonitor-src.sources ]; then
  sudo_if_needed rm -f /etc/apt/sources.list.d/radonmonitor-src.sources
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do is_installed "$p" || missing+=("$p"); done

if [ ${#missing[@]} -gt 0 ] || [ -n "${need_update:-}" ]; then
  sudo_if_needed apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends "${missing[@]}"
fi


# The tests run in a fixed English locale and, for number and date formats, a comma-decimal one;
# a Japanese one gives them a double-byte code page.
for loc in en_US de_DE ja_JP; do
  if ! locale -a 2>/dev/null | grep -qx "$loc.utf8"; then
    sudo_if_needed sed -i "s/^# *\($loc.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    regenerate=1
  fi
done
[ -z "${regenerate:-}" ] || sudo_if_needed locale-gen >/dev/null
