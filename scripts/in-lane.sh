#!/usr/bin/env bash
# Runs a command in a free lane of the Wine session (scripts/with-wine.sh): a prefix, display,
# wineserver and serial pairs that no other command of the session uses while it runs. Waits
# while every lane is taken.
# Usage: in-lane.sh <command> [args...]
set -u
table=${WINE_LANE_TABLE:?in-lane.sh runs inside scripts/with-wine.sh}
taken=75
# The command's output goes through a file, shown once it has ended: a Wine process it started
# (the desktop's explorer) inherits the output and may outlive it, and would keep ctest waiting
# for the end of a pipe.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
while :; do
  for settings in "$table"/*.env; do
    # The lock is held by flock itself, not by the command: what the command leaves running
    # (a Wine service it started) does not keep the lane.
    flock --nonblock --close --conflict-exit-code $taken "${settings%.env}.lock" \
      bash -c '. "$0" && exec "$@"' "$settings" "$@" >"$output" 2>&1
    status=$?
    if [ $status -ne $taken ]; then
      cat "$output"
      exit $status
    fi
  done
  sleep 0.2
done
