#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: every RUNPATH relative to $ORIGIN, and the
# installed vorrel, run from another folder without LD_LIBRARY_PATH, writes the demo's
# frames as the build's own vorrel does, finds its plug-in in lib/vorrel and its shipped
# presets in share/vorrel/presets, and has its man page, bash completion, licence and
# changelogs; the installed Python module finds the installed plug-in.
#   install_test.sh BUILD_FOLDER BUILT_VORREL
set -uo pipefail
build=$1
built=$2
fail() { echo "FAIL: $*"; exit 1; }

scratch=$(mktemp -d /tmp/vorrel-install.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.txt" || fail "cmake --install: $(cat "$scratch/install.txt")"

python_dir=$prefix/lib/python3/dist-packages
module=$(ls "$python_dir"/vorrel.*.so) || fail "the Python module is not installed"
for file in bin/vorrel lib/vorrel/libsicppsdk.so lib/vorrel/libsicoresdk.so "${module#"$prefix/"}"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
  runpath=$(readelf -d "$prefix/$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
  case $runpath in
    '$ORIGIN'*) ;;
    *) fail "$file: its RUNPATH '$runpath' is not relative to its folder" ;;
  esac
done
[ -f "$prefix/lib/vorrel/TQVORRELPlugin.so" ] || fail "the plug-in is not beside the host libraries"
cmp -s "$prefix/share/man/man1/vorrel.1.gz" "$build/man/vorrel.1.gz" || fail "the installed man page is not the one built"
[ -f "$prefix/share/bash-completion/completions/vorrel" ] || fail "no bash completion"
for file in copyright changelog.gz CHANGELOG.md; do
  [ -s "$prefix/share/doc/vorrel/$file" ] || fail "share/doc/vorrel/$file is not installed"
done
grep -qF 'Copyright: 2026 the Vorrel developers' "$prefix/share/doc/vorrel/copyright" || fail "the copyright file names no holder"

mkdir "$scratch/elsewhere" && cd "$scratch/elsewhere" || fail "no folder"
version=$(env -u LD_LIBRARY_PATH "$prefix/bin/vorrel" --version) || fail "vorrel --version: $version"
[ "$version" = "$("$built" --version | sed "s|(.*)|($prefix/lib/vorrel/TQVORRELPlugin.so)|")" ] ||
  fail "the installed vorrel says '$version'"
# The installed add-on's bl_info, read as Blender reads it (a literal), gives that version.
addon_version=$(/usr/bin/python3 -c '
import ast, sys
tree = ast.parse(open(sys.argv[1]).read())
info = next(ast.literal_eval(n.value) for n in tree.body if isinstance(n, ast.Assign) and n.targets[0].id == "bl_info")
print(".".join(map(str, info["version"])))' "$prefix/share/vorrel/blender/vorrel_blender/__init__.py") ||
  fail "the installed add-on has no bl_info: $addon_version"
built_version=$("$built" --version | sed -n 's/^vorrel //p')
[ "${addon_version%.0}" = "$built_version" ] || fail "the installed add-on's bl_info is $addon_version, vorrel is $built_version"
# The installed module finds the installed plug-in, not the build's.
found=$(env -u LD_LIBRARY_PATH PYTHONPATH="$python_dir" /usr/bin/python3 -c 'import vorrel; print(vorrel.plugin_path())') ||
  fail "the installed module does not import: $found"
[ "$found" = "$prefix/lib/vorrel/TQVORRELPlugin.so" ] || fail "the installed module takes the plug-in $found"
env -u LD_LIBRARY_PATH "$prefix/bin/vorrel" demo --out installed -q >/dev/null || fail "the installed vorrel demo failed"
"$built" demo --out built -q >/dev/null || fail "the built vorrel demo failed"
[ "$(ls installed | wc -l)" -eq 97 ] || fail "the installed demo wrote $(ls installed | wc -l) files, not 96 frames and a preview"
diff -r built installed || fail "the installed vorrel's demo differs from the built one's"
# A preset named without a path is the one installed beside the program.
[ -f "$prefix/share/vorrel/presets/centred.json" ] || fail "share/vorrel/presets/centred.json is not installed"
env -u LD_LIBRARY_PATH "$prefix/bin/vorrel" deform built/sphere_0024.obj -o centred_installed.obj --preset centred -q ||
  fail "the installed vorrel does not take --preset centred"
"$built" deform built/sphere_0024.obj -o centred_built.obj --preset centred -q || fail "the built vorrel does not take --preset centred"
cmp -s centred_installed.obj centred_built.obj || fail "--preset centred gives the installed vorrel other points"
echo "installed under $prefix: runs from another folder, the same files as the build's"
