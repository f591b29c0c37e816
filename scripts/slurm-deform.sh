#!/usr/bin/env bash
# A Slurm job array that deforms a frame set, each array task its own shard of the set:
#
#   sbatch --array=1-N scripts/slurm-deform.sh INPUT -o OUTPUT --frames SET [vorrel deform options]
#
# Task K of the N runs `vorrel deform ... --shard K/N`: the N tasks together write every
# frame of the set, the same files as one run of it. With --skip-existing a resubmitted
# array makes only the frames that are missing. VORREL names the program (default: vorrel
# on PATH); each task runs as many --jobs as Slurm gives it CPUs (--cpus-per-task), unless
# the options say otherwise.
#SBATCH --job-name=vorrel
#SBATCH --output=vorrel-%A_%a.log
set -euo pipefail

if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  echo "slurm-deform.sh: submit it as a job array: sbatch --array=1-N $0 INPUT -o OUTPUT --frames SET ..." >&2
  exit 2
fi
# The task's place in the array, so that --array=0-7 works as well as --array=1-8; an
# array with a step or gaps has no such place.
if [ $((SLURM_ARRAY_TASK_MAX - SLURM_ARRAY_TASK_MIN + 1)) -ne "$SLURM_ARRAY_TASK_COUNT" ]; then
  echo "slurm-deform.sh: the array must be a plain range (--array=1-N), not a list or a stepped range" >&2
  exit 2
fi
shard=$((SLURM_ARRAY_TASK_ID - SLURM_ARRAY_TASK_MIN + 1))/$SLURM_ARRAY_TASK_COUNT
exec "${VORREL:-vorrel}" deform --jobs "${SLURM_CPUS_PER_TASK:-1}" "$@" --shard "$shard"
