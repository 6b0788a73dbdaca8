# The print service for the sessions of scripts/with-wine.sh, which sources this file: CUPS
# with its PDF queue, so that Wine offers a default printer whose pages land as PDF files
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
