#!/usr/bin/env bash
# Runs a Windows test program under wine, quietly, in a prefix of the build's own.
set -euo pipefail
build_dir=${VORREL_WINE_BUILD_DIR:-$(cd "$(dirname "$1")/.." && pwd)}
export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
exec wine "$@"
