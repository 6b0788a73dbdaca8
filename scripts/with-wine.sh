#!/usr/bin/env bash
# Runs a command with the project's Wine session around it: a private prefix in the build tree,
# Xvfb on a free display, one persistent wineserver and serial pairs linked as COM ports.
# Usage: with-wine.sh <build dir> <command> [args...]
# Serial pairs: COM5<->COM6, COM7<->COM8 and COM11<->COM12 (override with
# SERIAL_PAIRS="5:6 7:8 11:12").
set -euo pipefail

build=$(realpath -m "$1"); shift
here=$(dirname "$(realpath "$0")")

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
cleanup() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  stop_cups || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # Only this session's own helpers are waited for: a print service it started stays for the
  # sessions still using it, and the last of them stops it.
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

start_xvfb() {
  # The run command keeps a display the user already has; tests always get their own.
  if [ -n "${KEEP_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then return 0; fi
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  pids+=($!)
  read -r display <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$display"
}

create_prefix() {
  [ -f "$WINEPREFIX/system.reg" ] && return 0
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

link_serial_pairs() {
  local pair a b
  for pair in ${SERIAL_PAIRS:-5:6 7:8 11:12}; do
    a=${pair%:*}; b=${pair#*:}
    rm -f "$build/serial/com$a" "$build/serial/com$b"
    mkdir -p "$build/serial"
    socat "pty,raw,echo=0,link=$build/serial/com$a" "pty,raw,echo=0,link=$build/serial/com$b" &
    pids+=($!)
  done
  for pair in ${SERIAL_PAIRS:-5:6 7:8 11:12}; do
    a=${pair%:*}; b=${pair#*:}
    for n in $a $b; do
      while [ ! -e "$build/serial/com$n" ]; do sleep 0.05; done
      ln -sfn "$(readlink "$build/serial/com$n")" "$WINEPREFIX/dosdevices/com$n"
    done
  done
}

# CUPS with its PDF queue, so that Wine offers a default printer whose pages land as PDF files
# in ~/PDF. cupsd is started only when it is not running; adding the queues needs root, without it
# printing tests skip. The tests make the queue the system's default printer and add a queue
# "Refusing" that refuses every job; with KEEP_DEFAULT_PRINTER (the run command) the system's
# default stays as it is, and only where there is none the command's programs take "PDF" as theirs.
#
# A scheduler that a session started is shared by every session of the machine (runs and tests
# side by side): each session signs in under $cups_sessions, and the last one to leave stops it.
# A scheduler that was running before any session is never stopped.
cups_sessions=${TMPDIR:-/tmp}/radonmonitor-cups
cups_ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

cups_running() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

start_cups() {
  command -v cupsd >/dev/null && command -v lpstat >/dev/null || return 0
  mkdir -p "$cups_sessions/members"
  exec 8>"$cups_sessions/lock"
  flock 8
  touch "$cups_sessions/members/$$"
  if ! cups_running && [ "$(id -u)" -eq 0 ]; then
    mkdir -p /run/cups
    setsid cupsd -f </dev/null >/dev/null 2>&1 &
    echo $! >"$cups_sessions/scheduler"
    for _ in $(seq 50); do cups_running && break; sleep 0.1; done
  fi
  flock -u 8
  cups_running || return 0
  add_queue PDF
  if [ -z "${KEEP_DEFAULT_PRINTER:-}" ]; then
    add_queue Refusing && cupsreject Refusing >/dev/null 2>&1 || true
    lpstat -d 2>/dev/null | grep -q ": PDF" || lpadmin -d PDF >/dev/null 2>&1 || true
  elif ! lpstat -d 2>/dev/null | grep -q "default destination:" && lpstat -p PDF >/dev/null 2>&1; then
    export PRINTER=PDF
  fi
  for _ in $(seq 50); do
    lpstat -a PDF 2>/dev/null | grep -q "accepting requests" && break
    sleep 0.1
  done
}

add_queue() {
  lpstat -p "$1" >/dev/null 2>&1 && return 0
  [ -f "$cups_ppd" ] || return 1
  lpadmin -p "$1" -E -v cups-pdf:/ -P "$cups_ppd" >/dev/null 2>&1
}

# Signs the session out; the last session out stops the scheduler a session started.
stop_cups() {
  [ -d "$cups_sessions/members" ] || return 0
  exec 8>"$cups_sessions/lock"
  flock 8
  rm -f "$cups_sessions/members/$$"
  local member scheduler
  for member in "$cups_sessions"/members/*; do
    [ -e "$member" ] && ! kill -0 "${member##*/}" 2>/dev/null && rm -f "$member"
  done
  if [ -z "$(ls -A "$cups_sessions/members")" ] && [ -f "$cups_sessions/scheduler" ]; then
    scheduler=$(cat "$cups_sessions/scheduler")
    [ "$(cat "/proc/$scheduler/comm" 2>/dev/null)" = cupsd ] && kill "$scheduler" 2>/dev/null
    rm -f "$cups_sessions/scheduler"
  fi
  flock -u 8
}

start_xvfb
start_cups
create_prefix
install_wine_fonts
# The server's own output (at exit, a dump of the objects still held) goes to a log.
"$WINESERVER" -p >"$build/wineserver.log" 2>&1
# Start Wine's services now, detached from the command's output pipes.
"$WINE" cmd /c exit </dev/null >/dev/null 2>&1
link_serial_pairs
"$@"
