#!/usr/bin/env bash
# The Debian package that `make package` makes, installed with dpkg and run from PATH,
# then purged: the system is left as it was. The package gets a name and a prefix of its
# own (vorrel-test-PID under /opt) so that it meets neither an installed vorrel nor
# another run of the suite; the tree runs from any prefix. Exit 77 (skipped) without
# root or dpkg-dev.
#   package_test.sh BUILD_FOLDER
set -uo pipefail
build=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "dpkg installs packages only as root"
command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps is missing (Debian package dpkg-dev)"

name=vorrel-test-$$
prefix=/opt/$name
scratch=$(mktemp -d /tmp/vorrel-package.XXXXXX)
# dpkg takes one caller at a time: another run's dpkg holding the lock is waited for.
dpkg_waiting() {
  local out
  for _ in $(seq 120); do
    out=$(dpkg "$@" 2>&1) && return 0
    grep -q 'lock' <<<"$out" || { echo "$out"; return 1; }
    sleep 1
  done
  echo "$out"
  return 1
}
cleanup() {
  dpkg_waiting --purge "$name" >/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" -D CPACK_PACKAGE_NAME="$name" \
  -D CPACK_PACKAGING_INSTALL_PREFIX="$prefix" >"$scratch/cpack.txt" 2>&1 || fail "cpack: $(cat "$scratch/cpack.txt")"
deb=$(ls "$scratch"/package/*.deb) || fail "cpack made no package"
dpkg-deb --field "$deb" Depends | grep -q libosmesa6 || fail "the package does not depend on libosmesa6"
dpkg_waiting --install "$deb" || fail "dpkg --install failed"
dpkg-query -W -f='${Status}' "$name" | grep -q 'install ok installed' || fail "dpkg does not list $name as installed"

mkdir "$scratch/run" && cd "$scratch/run" || fail "no folder"
export PATH=$prefix/bin:$PATH
[ "$(command -v vorrel)" = "$prefix/bin/vorrel" ] || fail "vorrel on PATH is $(command -v vorrel)"
vorrel demo --out demo -q >/dev/null || fail "vorrel demo from the package failed"
[ -s demo/sphere_0024.obj ] && [ -s demo/preview.png ] || fail "vorrel demo wrote no frames"
[ -f "$prefix/share/man/man1/vorrel.1.gz" ] || fail "the package has no man page"
vorrel deform demo/sphere_0024.obj -o centred.obj --preset centred -q || fail "vorrel from the package has no preset centred"
[ "$(vorrel --version | sed -n "s/^plug-in .*(\(.*\))$/\1/p")" = "$prefix/lib/vorrel/TQVORRELPlugin.so" ] ||
  fail "vorrel from the package loads $(vorrel --version)"
cd / && dpkg_waiting --purge "$name" || fail "dpkg --purge failed"
[ ! -e "$prefix" ] || fail "$prefix is left after the purge"
echo "$name: installed with dpkg, vorrel demo ran from PATH, purged"
