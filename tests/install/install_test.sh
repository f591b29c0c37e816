#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: every RUNPATH relative to $ORIGIN, and the
# installed vorrel, run from another folder without LD_LIBRARY_PATH, writes the demo's
# frames as the build's own vorrel does, finds its plug-in beside it and has its man page
# and bash completion.
#   install_test.sh BUILD_FOLDER BUILT_VORREL
set -uo pipefail
build=$1
built=$2
fail() { echo "FAIL: $*"; exit 1; }

scratch=$(mktemp -d /tmp/vorrel-install.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.txt" || fail "cmake --install: $(cat "$scratch/install.txt")"

for file in bin/vorrel lib/vorrel/libsicppsdk.so lib/vorrel/libsicoresdk.so; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
  runpath=$(readelf -d "$prefix/$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
  case $runpath in
    '$ORIGIN'*) ;;
    *) fail "$file: its RUNPATH '$runpath' is not relative to its folder" ;;
  esac
done
[ -f "$prefix/bin/TQVORRELPlugin.so" ] || fail "the plug-in is not beside vorrel"
grep -q -- '--shard K/N' "$prefix/share/man/man1/vorrel.1" || fail "the man page lacks the --help text"
[ -f "$prefix/share/bash-completion/completions/vorrel" ] || fail "no bash completion"

mkdir "$scratch/elsewhere" && cd "$scratch/elsewhere" || fail "no folder"
version=$(env -u LD_LIBRARY_PATH "$prefix/bin/vorrel" --version) || fail "vorrel --version: $version"
[ "$version" = "$("$built" --version | sed "s|(.*)|($prefix/bin/TQVORRELPlugin.so)|")" ] ||
  fail "the installed vorrel says '$version'"
env -u LD_LIBRARY_PATH "$prefix/bin/vorrel" demo --out installed -q >/dev/null || fail "the installed vorrel demo failed"
"$built" demo --out built -q >/dev/null || fail "the built vorrel demo failed"
[ "$(ls installed | wc -l)" -eq 97 ] || fail "the installed demo wrote $(ls installed | wc -l) files, not 96 frames and a preview"
diff -r built installed || fail "the installed vorrel's demo differs from the built one's"
echo "installed under $prefix: runs from another folder, the same files as the build's"
