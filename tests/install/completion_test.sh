#!/usr/bin/env bash
# The bash completion of vorrel: commands, each command's own options, and every option
# that --help names offered somewhere.
#   completion_test.sh COMPLETION_FILE VORREL
set -uo pipefail
source "$1"
vorrel=$2
fail() { echo "FAIL: $*"; exit 1; }

# What completing the last word offers, one per line.
offers() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _vorrel
  printf '%s\n' "${COMPREPLY[@]}"
}

cases=(
  "vorrel def|deform"
  "vorrel deform in.obj --sk|--skip-existing"
  "vorrel deform in.obj --sh|--shard"
  "vorrel deform in.obj --no|--normals"
  "vorrel deform in.obj --normals k|keep"
  "vorrel par|params"
  "vorrel params --j|--json"
  "vorrel --vers|--version"
  "vorrel demo --o|--out"
  "vorrel noise --im|--image"
  "vorrel page --sh|"
  "vorrel demo --fr|"
  "vorrel view in.obj --no|--no-open"
)
for row in "${cases[@]}"; do
  read -ra words <<<"${row%%|*}"
  expected=${row#*|}
  got=$(offers "${words[@]}" | paste -sd ' ')
  [ "$got" = "$expected" ] || fail "'${row%%|*}' offers '$got', not '$expected'"
done

all=$(for command in "" deform demo page noise params view; do offers vorrel $command -; done | sort -u)
for option in $("$vorrel" --help | grep -oE -- '(^|[ [/(])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u); do
  grep -qx -- "$option" <<<"$all" || fail "--help names $option, the completion does not"
done
echo "completion: ${#cases[@]} cases, every option of --help"
