#!/usr/bin/env bash
# Runs a command with the project's Wine session around it: a private prefix in the build tree,
# Xvfb on a free display, one persistent wineserver and serial pairs linked as COM ports.
# Usage: with-wine.sh <build dir> <command> [args...]
# WINE_LANES=<n> adds n - 1 more lanes, each a prefix (a copy of the first), display, wineserver
# and serial pairs of its own; scripts/in-lane.sh runs a program in a free one (the tests do).
# Serial pairs: COM5<->COM6, COM7<->COM8 and COM11<->COM12 (override with
# SERIAL_PAIRS="5:6 7:8 11:12").
set -euo pipefail

build=$(realpath -m "$1"); shift
here=$(dirname "$(realpath "$0")")
# The print service: start_cups and stop_cups.
. "$here/print-service.sh"

export WINEPREFIX="$build/wineprefix"
if [ "$("$here/wine-arch.sh")" = i686 ]; then
  export WINEARCH=win32 WINE=/usr/lib/wine/wine WINESERVER=/usr/bin/wineserver
else
  export WINEARCH=win64 WINE=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64
  export WINELOADER=$WINE
fi
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export LC_ALL="${TEST_LOCALE:-en_US.UTF-8}"
export LANG="$LC_ALL"

pids=()
lane_prefixes=("$WINEPREFIX")
cleanup() {
  local prefix
  for prefix in "${lane_prefixes[@]}"; do
    WINEPREFIX=$prefix "$WINESERVER" -k >/dev/null 2>&1 || true
  done
  stop_cups || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # Only this session's own helpers are waited for: a print service it started stays for the
  # sessions still using it, and the last of them stops it.
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
# An interrupt or a TERM ends the session through its cleanup.
trap 'exit 130' INT
trap 'exit 143' TERM

# Starts an Xvfb on the first free display and sets `display` to its name.
new_display() {
  local fifo number; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  pids+=($!)
  read -r number <"$fifo"; rm -f "$fifo"
  display=":$number"
}

start_xvfb() {
  # The run command keeps a display the user already has; tests always get their own.
  if [ -n "${KEEP_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then return 0; fi
  new_display
  export DISPLAY=$display
}

create_prefix() {
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  fresh_prefix=1
  mkdir -p "$WINEPREFIX"
  "$WINE" wineboot -i >/dev/null 2>&1
  "$WINESERVER" -w
  "$WINE" regedit "$here/wine-prefix.reg" >/dev/null 2>&1
  "$WINESERVER" -w
}

# Wine draws the caption buttons in its own font "Marlett" and lays out message boxes and
# dialogs in its "Tahoma" (bold in captions); Debian ships them in fonts-wine, in a folder this
# Wine does not read fonts from, so the prefix gets them in its own font folder. Without them
# the buttons show as the letters "0 1 r" and message boxes cut their texts.
install_wine_fonts() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts font
  mkdir -p "$fonts"
  for font in marlett.ttf tahoma.ttf tahomabd.ttf; do
    [ -e "$fonts/$font" ] && continue
    if [ -f "/usr/share/wine/fonts/$font" ]; then cp "/usr/share/wine/fonts/$font" "$fonts/"
    else echo "with-wine: $font is missing (Debian package fonts-wine, scripts/setup.sh)" >&2; fi
  done
}

# link_serial_pairs <folder for the pairs' links> <prefix>
link_serial_pairs() {
  local serial=$1 prefix=$2 pair a b
  for pair in ${SERIAL_PAIRS:-5:6 7:8 11:12}; do
    a=${pair%:*}; b=${pair#*:}
    rm -f "$serial/com$a" "$serial/com$b"
    mkdir -p "$serial"
    socat "pty,raw,echo=0,link=$serial/com$a" "pty,raw,echo=0,link=$serial/com$b" &
    pids+=($!)
  done
  for pair in ${SERIAL_PAIRS:-5:6 7:8 11:12}; do
    a=${pair%:*}; b=${pair#*:}
    for n in $a $b; do
      while [ ! -e "$serial/com$n" ]; do sleep 0.05; done
      ln -sfn "$(readlink "$serial/com$n")" "$prefix/dosdevices/com$n"
    done
  done
}

# Starts a prefix's persistent wineserver and Wine's services, detached from the command's
# output pipes. The server's own output (at exit, a dump of the objects still held) goes to a log.
start_wine() {
  "$WINESERVER" -p >"$1" 2>&1
  "$WINE" cmd /c exit </dev/null >/dev/null 2>&1
}

# The lanes' table for scripts/in-lane.sh: per lane a file of its settings and a lock.
write_lane() {
  mkdir -p "$build/lanes"
  printf 'export WINEPREFIX=%q DISPLAY=%q\n' "$2" "$3" >"$build/lanes/$1.env"
  : >"$build/lanes/$1.lock"
}

# Lane <n>: a copy of the first prefix (made with it, while no server runs in it), its own
# display, server, services and serial pairs.
start_lane() {
  local n=$1 prefix=$build/wineprefix-lane$1 display
  if [ -n "${fresh_prefix:-}" ] || [ ! -f "$prefix/system.reg" ]; then
    rm -rf "$prefix.partial" "$prefix"
    cp -a "$WINEPREFIX" "$prefix.partial" && mv "$prefix.partial" "$prefix"
  fi
  lane_prefixes+=("$prefix")
  new_display
  WINEPREFIX=$prefix DISPLAY=$display start_wine "$build/wineserver-lane$n.log"
  link_serial_pairs "$build/serial-lane$n" "$prefix"
  write_lane "$n" "$prefix" "$display"
}

start_xvfb
start_cups
create_prefix
install_wine_fonts
rm -rf "$build/lanes"
for ((lane = 1; lane < ${WINE_LANES:-1}; lane++)); do start_lane "$lane"; done
start_wine "$build/wineserver.log"
link_serial_pairs "$build/serial" "$WINEPREFIX"
write_lane 0 "$WINEPREFIX" "$DISPLAY"
export WINE_LANE_TABLE=$build/lanes
"$@"
