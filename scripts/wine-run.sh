#!/usr/bin/env bash
# Runs a Windows program under wine, quietly, in a prefix of the build's own.
# Usage: wine-run.sh <build folder> <program.exe> [arguments...]
set -euo pipefail
build_dir=$(realpath "$1")
shift
# wine accepts only an absolute prefix.
export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko installer prompts when the prefix is first made.
export WINEDLLOVERRIDES="mscoree,mshtml="

# CTest starts many programs at once; the first to come makes the prefix while the
# others wait, so that no two of them initialise it together.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wine wineboot --init >/dev/null 2>&1
      wineserver --wait
    fi
  ) 9>"$build_dir/wineprefix.lock"
fi
exec wine "$@"
