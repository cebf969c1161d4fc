# A real single-node Slurm that a test starts and stops itself: munged,
# slurmctld and slurmd on 127.0.0.1, their state, spool, sockets and logs
# under the scratch directory of lib.sh, each stopped by its PID at the end,
# whatever happened. Exits 77 (skipped) with one line saying why when the
# daemons cannot start here. Sourced after lib.sh.
skip() {
  echo "SKIPPED: $*"
  exit 77
}

pids=()
stop_all() {
  # Jobs first, while slurmd can still end their steps.
  if [[ -n ${SLURM_CONF:-} ]] && kill -0 "${pids[1]:-0}" 2>/dev/null; then
    local left
    left=$(squeue -h -o %A 2>/dev/null || true)
    if [[ -n $left ]]; then
      scancel --quiet $left || true
      for _ in $(seq 50); do
        [[ -z $(squeue -h 2>/dev/null) ]] && break
        sleep 0.1
      done
    fi
  fi
  local pid i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap stop_all EXIT

for tool in munged slurmctld slurmd sbatch squeue sinfo scancel; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps installs Slurm and munge)"
done
[[ $(id -u) == 0 ]] || skip "slurmd needs root to start jobs, and this runs as $(id -un)"

# Two ports that nothing listens on.
ports=()
for port in $(shuf -i 20000-60000 -n 40); do
  (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null || ports+=("$port")
  ((${#ports[@]} < 2)) || break
done

lab=$scratch/slurm
mkdir -p "$lab"/{state,spool,log,munge}
dd if=/dev/urandom of="$lab/munge/key" bs=1024 count=1 status=none
chmod 600 "$lab/munge/key"
munged --foreground --force --socket="$lab/munge/socket" --key-file="$lab/munge/key" \
  --log-file="$lab/log/munged.log" --pid-file="$lab/munge/pid" --seed-file="$lab/munge/seed" \
  >"$lab/log/munged.out" 2>&1 &
pids+=($!)

host=$(hostname -s)
cpus=$(nproc)
((cpus <= 4)) || cpus=4
export SLURM_CONF=$lab/slurm.conf
cat >"$SLURM_CONF" <<CONF
ClusterName=korvane
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$lab/munge/socket
CredType=cred/munge
StateSaveLocation=$lab/state
SlurmdSpoolDir=$lab/spool
SlurmctldPidFile=$lab/slurmctld.pid
SlurmdPidFile=$lab/slurmd.pid
SlurmctldLogFile=$lab/log/slurmctld.log
SlurmdLogFile=$lab/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=korvane Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF

# The last line a daemon logged, for the one line of a skip.
last_words() { tail -n 1 "$lab/log/$1.log" 2>/dev/null || tail -n 1 "$lab/log/$1.out" 2>/dev/null || true; }

for _ in $(seq 50); do
  [[ -S $lab/munge/socket ]] && break
  kill -0 "${pids[0]}" 2>/dev/null || skip "munged cannot start: $(last_words munged.out)"
  sleep 0.1
done
slurmctld -D -i -f "$SLURM_CONF" >"$lab/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" -N "$host" >"$lab/log/slurmd.out" 2>&1 &
pids+=($!)
for _ in $(seq 150); do
  [[ $(sinfo -h -o %T 2>/dev/null) == idle ]] && break
  kill -0 "${pids[1]}" 2>/dev/null || skip "slurmctld cannot start: $(last_words slurmctld)"
  kill -0 "${pids[2]}" 2>/dev/null || skip "slurmd cannot start: $(last_words slurmd)"
  sleep 0.2
done
[[ $(sinfo -h -o %T 2>/dev/null) == idle ]] || skip "the node never became idle in 30 s: $(last_words slurmd)"

# Until no task of the array is left; a minute at most.
# Until no task of job $1 (of any job, without $1) is left; a minute at most.
wait_for() {
  for _ in $(seq 300); do
    [[ -z $(squeue -h ${1:+-j "$1"} 2>/dev/null) ]] && return
    sleep 0.2
  done
  fail "job ${1:-of the test} did not end within a minute: $(squeue ${1:+-j "$1"})"
}

