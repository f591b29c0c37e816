#!/usr/bin/env bash
# Debian's lintian on the package that `make package` makes: no error and no warning. The
# notes it may still give are Debian's own taste, not faults: hardening-no-bindnow and
# hardening-no-fortify-functions (flags of dpkg-buildflags that this build does not take)
# and spelling-error-in-binary (in the comments of three.js, which the view's page embeds).
# Then what the checks stand for, read from the package itself: where the files are, the
# Depends that the Python module needs, no maintainer script. Exit 77 (skipped) without
# lintian or dpkg-shlibdeps.
#   lintian_test.sh BUILD_FOLDER
set -uo pipefail
build=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
command -v lintian >/dev/null || skip "lintian is missing (Debian package lintian)"
command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps is missing (Debian package dpkg-dev)"

scratch=$(mktemp -d /tmp/vorrel-lintian.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.txt" 2>&1 ||
  fail "cpack: $(cat "$scratch/cpack.txt")"
deb=$(ls "$scratch"/package/*.deb) || fail "cpack made no package"

lintian --info --pedantic --display-level '>=pedantic' "$deb" >"$scratch/lintian.txt" 2>&1
status=$?
grep -E '^[EW]: ' "$scratch/lintian.txt" && fail "lintian gives errors or warnings (above)"
[ $status -eq 0 ] || fail "lintian failed ($status): $(cat "$scratch/lintian.txt")"
grep -E '^[IPX]: ' "$scratch/lintian.txt" | sed 's/^/  note: /'
# Stripped as Debian strips: no section that only names the tools.
grep -q 'binary-has-unneeded-section' "$scratch/lintian.txt" && fail "binaries keep sections Debian strips"

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/files.txt"
for file in /usr/bin/vorrel /usr/lib/vorrel/TQVORRELPlugin.so /usr/lib/vorrel/libsicppsdk.so \
  /usr/lib/vorrel/libsicoresdk.so /usr/share/man/man1/vorrel.1.gz /usr/share/doc/vorrel/copyright \
  /usr/share/doc/vorrel/changelog.gz /usr/share/doc/vorrel/CHANGELOG.md /usr/share/bash-completion/completions/vorrel \
  /usr/share/vorrel/presets/centred.json; do
  grep -qx "$file" "$scratch/files.txt" || fail "the package has no $file"
done
grep -E '\.so$' "$scratch/files.txt" | grep -vE '^/usr/lib/(vorrel|python3/dist-packages)/' &&
  fail "libraries outside /usr/lib/vorrel and the Python folder (above)"

version=$("$build/bin/vorrel" --version | sed -n 's/^vorrel //p')
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] ||
  fail "the package's version is $(dpkg-deb --field "$deb" Version), vorrel's $version"
newest=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/vorrel/changelog.gz | zcat | head -1)
[ "$newest" = "vorrel ($version) unstable; urgency=medium" ] || fail "the changelog's newest entry is '$newest'"
depends=$(dpkg-deb --field "$deb" Depends)
for needed in 'python3 (>= 3.11)' 'python3-numpy' 'libosmesa6' 'libc6 ('; do
  grep -qF "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
dpkg-deb --control "$deb" "$scratch/control" || fail "no control archive"
for script in preinst postinst prerm postrm triggers; do
  [ ! -e "$scratch/control/$script" ] || fail "the package has a $script: $(cat "$scratch/control/$script")"
done
echo "lintian: no error, no warning; $(grep -cE '^[IPX]: ' "$scratch/lintian.txt") notes"
