#!/usr/bin/env bash
# The wheel as a Python user gets it: built offline from the tree with Debian's build tools
# (python3 -m build --no-isolation --wheel), installed with pip into a venv that sees the
# system's NumPy, imported from another folder. It holds the module, its stubs, the plug-in
# and the stand-in's libraries, the licence and the changelog; the module loads the
# wheel's own plug-in and gives the versions that `vorrel --version` prints. The CMake
# build behind the wheel is kept in the build folder, so a second run is quick. Exit 77
# (skipped) without python3-build or python3-venv.
#   wheel_test.sh SOURCE_FOLDER BUILD_FOLDER BUILT_VORREL
set -uo pipefail
source=$1
build=$2
built=$3
python=/usr/bin/python3  # the interpreter the module is built for, whatever PATH holds
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
"$python" -c 'import build' 2>/dev/null || skip "python3 -m build is missing (Debian package python3-build)"
"$python" -c 'import ensurepip, venv' 2>/dev/null || skip "venv cannot install pip (Debian package python3-venv)"

scratch=$(mktemp -d /tmp/vorrel-wheel.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
VORREL_WHEEL_BUILD_DIR=$build/wheel CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4} \
  "$python" -m build --no-isolation --wheel --outdir "$scratch/dist" "$source" >"$scratch/build.txt" 2>&1 ||
  fail "the wheel did not build: $(tail -30 "$scratch/build.txt")"
wheel=$(ls "$scratch"/dist/vorrel-*.whl) || fail "no wheel in $scratch/dist"

contents=$("$python" -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$wheel")
version=$("$built" --version | sed -n 's/^vorrel //p')
for entry in vorrel.pyi vorrel.libs/TQVORRELPlugin.so vorrel.libs/libsicppsdk.so vorrel.libs/libsicoresdk.so \
  "vorrel-$version.dist-info/LICENSE" "vorrel-$version.dist-info/CHANGELOG.md"; do
  grep -qx -- "$entry" <<<"$contents" || fail "the wheel lacks $entry: $contents"
done
grep -qE '^vorrel\.cpython-[0-9]+-[^/]*\.so$' <<<"$contents" || fail "the wheel holds no module: $contents"

"$python" -m venv --system-site-packages "$scratch/venv" >"$scratch/venv.txt" 2>&1 || fail "venv: $(cat "$scratch/venv.txt")"
"$scratch/venv/bin/python" -m pip install --no-index --no-cache-dir "$wheel" >"$scratch/pip.txt" 2>&1 ||
  fail "pip install: $(cat "$scratch/pip.txt")"
mkdir "$scratch/elsewhere" && cd "$scratch/elsewhere" || fail "no folder"
export VIRTUAL_ENV_DIR=$scratch/venv
report=$(env -u PYTHONPATH -u LD_LIBRARY_PATH "$scratch/venv/bin/python" -c '
import os, vorrel
print(vorrel.__version__)
print(vorrel.plugin_version())
print(os.path.relpath(vorrel.plugin_path(), os.path.dirname(vorrel.__file__)))
print(os.path.relpath(vorrel.__file__, os.environ["VIRTUAL_ENV_DIR"]).split("/")[0])
print(float(vorrel.noise([[0.5, 0.25, 1]])[0]))' 2>&1) || fail "the installed wheel: $report"
mapfile -t got <<<"$report"
[ "${got[0]}" = "$version" ] || fail "vorrel.__version__ is '${got[0]}', vorrel --version says '$version'"
plugin_version=$("$built" --version | sed -n 's/^plug-in [^ ]* \([0-9.]*\) .*/\1/p')
[ "${got[1]}" = "$plugin_version" ] || fail "vorrel.plugin_version() is '${got[1]}', vorrel --version says '$plugin_version'"
[ "${got[2]}" = "vorrel.libs/TQVORRELPlugin.so" ] || fail "the module loads the plug-in ${got[2]}, not the wheel's"
[ "${got[3]}" = "lib" ] || fail "the module imported is not the venv's: ${got[3]}"
expected=$(echo "0.5 0.25 1" | "$built" noise)
"$python" -c 'import sys; sys.exit(float(sys.argv[1]) != float(sys.argv[2]))' "${got[4]}" "$expected" ||
  fail "the wheel's noise is ${got[4]}, vorrel noise prints $expected"
echo "$(basename "$wheel"): installed into a venv, vorrel $version, plug-in $plugin_version from vorrel.libs"
