#!/usr/bin/env bash
# The print service shared by the Wine sessions (scripts/print-service.sh): sessions that
# overlap in every way leave no scheduler behind that one of them started, and stop none that
# was running before them. The scheduler and the CUPS tools are stand-ins on the PATH; the real
# print service and its sessions are not touched.
set -euo pipefail
root=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d)
state=$work/state stubs=$work/bin
mkdir -p "$state" "$stubs"
export TMPDIR=$work FAKE_CUPS_STATE=$state PATH="$stubs:$PATH"
sessions=$work/radonmonitor-cups
started=()
# Every stand-in scheduler that is left, by its process number.
stop_schedulers() {
  local p
  [ -f "$work/every-scheduler" ] || return 0
  while read -r p; do kill "$p" 2>/dev/null || true; done <"$work/every-scheduler"
  rm -f "$work/every-scheduler"
}
cleanup() {
  local p
  for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
  touch "$work"/a.out "$work"/b.out
  stop_schedulers
  rm -rf "$work"
}
trap cleanup EXIT

# The scheduler: takes its port (a folder) or fails as a second one does, answers once the
# file "go" exists, and frees the port when it is stopped.
cat >"$stubs/cupsd" <<'EOF'
#!/bin/bash
echo $$ >>"$FAKE_CUPS_STATE/../every-scheduler"
if ! mkdir "$FAKE_CUPS_STATE/port" 2>/dev/null; then
  echo "Address already in use" >&2
  exit 1
fi
echo $$ >"$FAKE_CUPS_STATE/port/owner"
echo $$ >>"$FAKE_CUPS_STATE/starts"
trap 'rm -rf "$FAKE_CUPS_STATE/port"; exit 0' TERM
while [ ! -e "$FAKE_CUPS_STATE/go" ]; do sleep 0.05; done
touch "$FAKE_CUPS_STATE/port/listening"
while :; do sleep 0.05; done
EOF
cat >"$stubs/lpstat" <<'EOF'
#!/usr/bin/env bash
case $1 in
  -r) [ -e "$FAKE_CUPS_STATE/port/listening" ] && echo "scheduler is running" ||
        echo "scheduler is not running" ;;
  -a) echo "$2 accepting requests" ;;
  -d) echo "system default destination: PDF" ;;
esac
EOF
printf '#!/bin/sh\nexit 0\n' >"$stubs/lpadmin"
printf '#!/bin/sh\nexit 0\n' >"$stubs/cupsreject"
# Sessions sign in as root would, whoever runs the test.
printf '#!/bin/sh\n[ "$1" = -u ] && echo 0 || exec /usr/bin/id "$@"\n' >"$stubs/id"
chmod +x "$stubs"/*

passes=0 failures=0
check() {
  local what=$1; shift
  if "$@"; then
    echo "ok: $what"; passes=$((passes + 1))
  else
    echo "FAILED: $what"; failures=$((failures + 1))
  fi
}
service_up() { [ -e "$state/port/listening" ]; }
service_gone() { [ ! -e "$state/port" ]; }
starts() { [ -f "$state/starts" ] && wc -l <"$state/starts" || echo 0; }

# A session as scripts/with-wine.sh runs it: signs in, then signs out once released.
session() {
  bash -c '. "$1/scripts/print-service.sh"; start_cups; touch "$2.in"
           until [ -e "$2.out" ]; do sleep 0.05; done; stop_cups' _ "$root" "$work/$1" &
  started+=($!)
  eval "session_$1=$!"
}
# Waits (within bounds) until the sessions named have signed in.
signed_in() {
  local name
  for name in "$@"; do
    for _ in $(seq 1200); do [ -e "$work/$name.in" ] && break; sleep 0.1; done
  done
}
# Releases the sessions named and waits until they have signed out.
end_sessions() {
  local name pid
  for name in "$@"; do touch "$work/$name.out"; done
  for name in "$@"; do
    pid=session_$name
    wait "${!pid}" 2>/dev/null || true
  done
}
reset() {
  stop_schedulers
  rm -rf "$sessions" "$state" "$work"/*.in "$work"/*.out
  mkdir -p "$state"
  touch "$state/go"
}

# Two sessions side by side: the first one out leaves the service to the second, the last one
# out stops it.
reset
session a
signed_in a
session b
signed_in b
end_sessions a
check "the service stays while a session still uses it" service_up
end_sessions b
check "the last session out stops the service" service_gone
check "one service for both sessions" [ "$(starts)" = 1 ]

# A service slow to come up: the first session stops waiting for it, and a session that signs
# in while it still does not answer waits for it in turn rather than start a second one, which
# would fail on the taken port and hide the first from the last session out.
reset
rm "$state/go"
export CUPS_START_WAIT=1
session a
session b
signed_in a b
touch "$state/go"
end_sessions a b
check "a slow service is started once" [ "$(starts)" = 1 ]
check "a slow service is stopped by the last session out" service_gone
unset CUPS_START_WAIT

# A session that ended without signing out (killed), and a sign-in whose process number now
# belongs to another process, keep no service running.
reset
{ bash -c '. "$1/scripts/print-service.sh"; start_cups; kill -KILL $$' _ "$root"; } 2>/dev/null || true
sleep 600 &
stranger=$!
mkdir -p "$sessions/members"
echo 1 >"$sessions/members/$stranger"
session a
signed_in a
end_sessions a
kill "$stranger"
check "sessions gone without signing out keep no service" service_gone

# A service running before any session is never stopped.
reset
"$stubs/cupsd" &
foreign=$!
for _ in $(seq 600); do service_up && break; sleep 0.1; done
session a
session b
signed_in a b
end_sessions a b
check "a service started before the sessions stays" service_up
check "and none other is started" [ "$(starts)" = 1 ]
kill "$foreign"
wait "$foreign" 2>/dev/null || true

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
