#!/usr/bin/env bash
# Runs a Windows program under wine, quietly, in a prefix of the build's own.
# Usage: wine-run.sh <build folder> <program.exe> [arguments...]
set -euo pipefail
build_dir=$1
shift
export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko installer prompts when the prefix is first made.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
exec wine "$@"
