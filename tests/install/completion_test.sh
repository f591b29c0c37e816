#!/usr/bin/env bash
# The bash completion of vorrel: commands, each command's own options, every option that
# --help names offered somewhere, and the plug-in's parameters and choices.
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
  "vorrel view in.ply --inv|--invert-weights"
  "vorrel ver|verify"
  "vorrel verify run.json --fi|--files-only"
  "vorrel deform in.obj --ma|--manifest"
  "vorrel deform in.ply --direction a|attribute:"
  "vorrel deform in.ply --falloff b|box:"
  "vorrel deform in.ply --falloff p|plane:"
)
for row in "${cases[@]}"; do
  read -ra words <<<"${row%%|*}"
  expected=${row#*|}
  got=$(offers "${words[@]}" | paste -sd ' ')
  [ "$got" = "$expected" ] || fail "'${row%%|*}' offers '$got', not '$expected'"
done

# After --set and --key the loaded plug-in's parameters; after --set NAME= a choice by its
# label, whether bash cut the word at '=' or not. The program is the one completed, as typed.
parameter_cases=(
  "deform x.obj --set Perlin_f|Perlin_frequency=,Perlin_frequency_mul="
  "view x.obj --key Perlin_freq|Perlin_frequency=,Perlin_frequency_mul="
  "page --set Perlin_rot_order=Z|Perlin_rot_order=ZXY,Perlin_rot_order=ZYX"
  "deform x.obj --set Perlin_rot_order = Y|YXZ,YZX"
  "deform x.obj --set Surface_decay =|None,V,V inverse"
  "noise --set Surface_decay=V|Surface_decay=V,Surface_decay=V inverse"
  "noise --set Displacement=|"
  "deform x.obj --key Perlin_rot_order=|"
  "deform x.obj --set Perlin_nothing|"
  "deform x.obj --plugin /nonexistent/plugin.so --set Perlin_f|"
)
for row in "${parameter_cases[@]}"; do
  read -ra words <<<"${row%%|*}"
  expected=${row#*|}
  got=$(offers "$vorrel" "${words[@]}" | paste -sd ',')
  [ "$got" = "$expected" ] || fail "'${row%%|*}' offers '$got', not '$expected'"
done
names=$(offers "$vorrel" deform x.obj --set "" | sed 's/=$//' | sort)
[ "$names" = "$("$vorrel" params | awk 'NF == 0 {exit} NR > 1 {print $1}' | sort)" ] ||
  fail "--set offers '$(paste -sd ' ' <<<"$names")', not every parameter vorrel params lists"

all=$(for command in "" deform demo page noise params view verify; do offers vorrel $command -; done | sort -u)
for option in $("$vorrel" --help | grep -oE -- '(^|[ [/(])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u); do
  grep -qx -- "$option" <<<"$all" || fail "--help names $option, the completion does not"
done
echo "completion: ${#cases[@]} cases, ${#parameter_cases[@]} of parameters, every option of --help"
