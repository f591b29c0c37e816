#!/usr/bin/env bash
# scripts/slurm-deform.sh as a farm runs it: a one-node Slurm cluster of this machine's
# own (munged, slurmctld and slurmd on loopback, their configuration, key, state and logs
# in a scratch folder), the job array submitted with sbatch and waited for, and its
# frames compared byte for byte with one local run of the whole set. The daemons are
# stopped by their process ids. Exit 77 (skipped) when Slurm cannot run here, saying why.
#   slurm_array_test.sh VORREL SLURM_DEFORM_SCRIPT
set -uo pipefail
vorrel=$1
job_script=$2

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

for program in munged slurmctld slurmd sbatch sinfo; do
  command -v "$program" >/dev/null || PATH=$PATH:/usr/sbin command -v "$program" >/dev/null ||
    skip "$program is not installed (Debian packages slurm-wlm and munge)"
done
PATH=$PATH:/usr/sbin
[ "$(id -u)" -eq 0 ] || skip "slurmd starts jobs only when it runs as root"

scratch=$(mktemp -d /tmp/vorrel-slurm.XXXXXX)
chmod 755 "$scratch"  # munged wants its socket's folder reachable by all
pids=()
stop_daemons() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$scratch"
}
trap stop_daemons EXIT
# What a daemon said, for a run that cannot go on.
logs() { tail -n 5 "$scratch"/*.log "$scratch"/*.out 2>/dev/null; }

# munge: a key of its own and a socket in the scratch folder.
head -c 1024 /dev/urandom >"$scratch/munge.key"
chmod 600 "$scratch/munge.key"
munged --foreground --force --socket="$scratch/munge.socket" --key-file="$scratch/munge.key" \
  --pid-file="$scratch/munged.pid" --seed-file="$scratch/munged.seed" --log-file="$scratch/munged.log" \
  >"$scratch/munged.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$scratch/munge.socket" ] && break; sleep 0.1; done
[ -S "$scratch/munge.socket" ] || skip "munged did not start: $(logs)"

# Two free ports on loopback, chosen at random so that two runs of the suite never meet.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null || { echo "$port"; return; }
  done
}
node=vorrel$$
cluster=vorrel$$
mkdir -p "$scratch/state" "$scratch/spool"
cat >"$scratch/slurm.conf" <<CONF
ClusterName=$cluster
SlurmctldHost=$(hostname -s)(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$scratch/munge.socket
CredType=cred/munge
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/slurmctld.log
SlurmdLogFile=$scratch/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
SwitchType=switch/none
ReturnToService=2
NodeName=$node NodeHostname=$(hostname -s) NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=vorrel Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$scratch/slurm.conf
slurmctld -D -f "$SLURM_CONF" >"$scratch/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N "$node" -f "$SLURM_CONF" >"$scratch/slurmd.out" 2>&1 &
pids+=($!)
idle=
for _ in $(seq 300); do
  state=$(sinfo --noheader --nodes="$node" --format=%t 2>/dev/null)
  [ "$state" = idle ] && { idle=1; break; }
  for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null || skip "a Slurm daemon stopped: $(logs)"; done
  sleep 0.1
done
[ -n "$idle" ] || skip "the node did not come up idle in 30 s (state '$state'): $(logs)"

# The input: a sphere of the demo scene.
cd "$scratch" || fail "no scratch folder"
"$vorrel" demo --out demo -q >/dev/null || fail "vorrel demo failed"
set_=1-10,14,20-30:5
args=(demo/sphere_0001.obj --frames "$set_" --key Perlin_time=1:0 --key Perlin_time=30:3)
mkdir array local
# A job that the controller never starts fails the test after two minutes, not the suite's timeout.
VORREL=$vorrel timeout 120 sbatch --wait --array=1-3 --cpus-per-task=1 --chdir="$scratch" --output="$scratch/task-%a.txt" \
  "$job_script" "${args[@]}" -o array/s_####.obj >"$scratch/sbatch.txt" 2>&1 ||
  fail "the array job failed or did not end: $(cat "$scratch/sbatch.txt" "$scratch"/task-*.txt 2>/dev/null; logs)"
"$vorrel" deform "${args[@]}" -o local/s_####.obj --jobs 2 -q || fail "the local run failed"

# The tasks shared the set: each wrote its own frames, together every frame once.
written=0
for k in 1 2 3; do
  n=$(grep -c '^vorrel: wrote ' "$scratch/task-$k.txt")
  [ "$n" -gt 0 ] || fail "task $k wrote nothing: $(cat "$scratch/task-$k.txt")"
  written=$((written + n))
done
expected=$(ls local | wc -l)
[ "$expected" -eq 14 ] || fail "the local run wrote $expected frames, not 14"
[ "$written" -eq "$expected" ] || fail "the tasks wrote $written frames, the set has $expected"
diff -r local array || fail "the array's frames differ from the local run's"
echo "the array's 3 tasks wrote the $expected frames of $set_, the same bytes as one local run"
