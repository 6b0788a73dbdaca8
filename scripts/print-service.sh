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

# The start time of process $1 in clock ticks after boot, empty when there is none. With its
# number it names the process: a number alone may by now belong to another.
process_start() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo "${20}"
}

# A session is signed in by a file named by its process number holding its start time.
sign_in() { process_start $$ >"$cups_sessions/members/$$"; }

# Signs out the sessions that ended without signing out (a file without a start time comes
# from an older checkout: its process number alone counts).
forget_ended_sessions() {
  local member start
  for member in "$cups_sessions"/members/*; do
    [ -e "$member" ] || continue
    start=$(cat "$member")
    if [ -n "$start" ]; then
      [ "$(process_start "${member##*/}")" = "$start" ] || rm -f "$member"
    elif ! kill -0 "${member##*/}" 2>/dev/null; then
      rm -f "$member"
    fi
  done
}

# The scheduler a session started, while it runs.
session_scheduler() {
  local scheduler
  scheduler=$(cat "$cups_sessions/scheduler" 2>/dev/null) || return 1
  [ "$(cat "/proc/$scheduler/comm" 2>/dev/null)" = cupsd ] && echo "$scheduler"
}

# Under the lock. A scheduler that a session started and that does not answer yet is waited for,
# never started a second time: a second one fails on the taken port, and its record would hide
# the first from the last session out, which leaves it running. A scheduler that fails (one
# that no session started holds the port) is not recorded.
start_scheduler() {
  if ! session_scheduler >/dev/null; then
    mkdir -p /run/cups 2>/dev/null || true
    # Started from a script, the job leads no process group: setsid becomes cupsd itself, so
    # $! is the scheduler's number.
    setsid cupsd -f </dev/null >/dev/null 2>&1 8>&- &
    echo $! >"$cups_sessions/scheduler"
  fi
  local deadline=$((SECONDS + ${CUPS_START_WAIT:-30}))
  while ! cups_running && [ $SECONDS -lt $deadline ] && session_scheduler >/dev/null; do
    sleep 0.1
  done
  session_scheduler >/dev/null || rm -f "$cups_sessions/scheduler"
}

# Under the lock: stops the scheduler a session started and waits until it has ended, so that a
# session starting next does not take the ending one for a running one.
stop_scheduler() {
  local scheduler
  if scheduler=$(session_scheduler); then
    kill "$scheduler" 2>/dev/null || true
    for _ in $(seq 100); do [ -e "/proc/$scheduler" ] || break; sleep 0.1; done
    kill -KILL "$scheduler" 2>/dev/null || true
  fi
  rm -f "$cups_sessions/scheduler"
}

start_cups() {
  command -v cupsd >/dev/null && command -v lpstat >/dev/null || return 0
  mkdir -p "$cups_sessions/members"
  exec 8>"$cups_sessions/lock"
  flock 8
  sign_in
  if ! cups_running && [ "$(id -u)" -eq 0 ]; then start_scheduler; fi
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
  forget_ended_sessions
  if [ -z "$(ls -A "$cups_sessions/members")" ]; then stop_scheduler; fi
  flock -u 8
}
