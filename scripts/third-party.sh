#!/usr/bin/env bash
# Builds one pinned third-party library into a machine-wide cache folder, once: concurrent
# builds wait on a lock, and the folder appears whole or not at all.
# Usage: third-party.sh <build script> <cache folder> <toolchain file> [other libraries' folders]
set -euo pipefail
script=$(realpath "$1")
dest=$(realpath -m "$2")
toolchain=$(realpath "$3")
shift 3

[ -f "$dest/.complete" ] && exit 0
mkdir -p "$(dirname "$dest")"
exec 9>"$dest.lock"
flock 9
[ -f "$dest/.complete" ] && exit 0

stage="$dest.partial.$$"
trap 'rm -rf "$stage"' EXIT
rm -rf "$stage" && mkdir -p "$stage"
start=$SECONDS
bash "$script" "$stage" "$toolchain" "$@"
echo "third-party: $(basename "$dest") built in $((SECONDS - start)) s" >&2
rm -rf "$stage/src"
touch "$stage/.complete"
rm -rf "$dest"
mv "$stage" "$dest"
