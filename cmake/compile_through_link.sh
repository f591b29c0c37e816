#!/usr/bin/env bash
# Runs one compile of the MSVC-ABI deliverable with no absolute path of the checkout or
# of the build folder on the compiler's command line. clang 14 writes its whole command
# line into the CodeView build information (the switch that leaves it out came later),
# which goes into the PDB and, through the PDB's hash, into the DLL's debug directory;
# so the compiler reaches the sources through a link of fixed name in the build folder,
# and names the build folder, where it runs, ".".
# Usage: compile_through_link.sh <source tree> <build folder> <link name> <compiler> <arguments...>
set -euo pipefail
src=$1 build=$2 link=$3
shift 3
args=()
for arg in "$@"; do
  arg=${arg//"$build"/.}  # first: the build folder may lie inside the source tree
  arg=${arg//"$src"/"$link"}
  args+=("$arg")
done
exec "${args[@]}"
