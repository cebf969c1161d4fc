#!/usr/bin/env bash
# The ways a directory that held an earlier run of the job can be stale, as
# job arrays are used (the same script submitted again into the same
# directory), each in a copy of one directory where the recipe of docs/beyond-one-machine.md ran
# over another input: the check must fail naming the shard or the file and
# why, or pass with the whole of this run's input; and after it is done as
# the check says, the job must be whole. Run under xargs -P or on a Slurm
# this test starts itself (slurm-lab.sh).
#
#   stale.sh xargs|slurm BIN_DIR SOURCE_DIR
#
# A shard that must be caught in the middle of its job runs with its trace
# on a terminal that no one reads (pty-hold.py): its run has ended, its
# output is open and uncommitted, until the test lets it go on or fail.
set -euo pipefail
runner=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
if [[ $runner == slurm ]]; then
  source "$here/slurm-lab.sh"
else
  trap 'rm -rf "$scratch"' EXIT
fi

# "3,5-7" as the shards one per line.
expand() {
  local part
  for part in ${1//,/ }; do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}

# The shards of LIST ("0-7", "3,5"), as the recipe runs them, to their end.
run_shards() {
  if [[ $runner == slurm ]]; then
    local job
    job=$(sbatch --parsable --array="$1" shards.sbatch | cut -d';' -f1)
    wait_for "$job"
  else
    expand "$1" | xargs -P 4 -n 1 sh shard.sh
    rm -f failed.txt
  fi
}

# Every shard but 7, which is cancelled before it starts.
run_all_but_7() {
  if [[ $runner == slurm ]]; then
    local job
    job=$(sbatch --parsable --hold --array=0-7 shards.sbatch | cut -d';' -f1)
    scancel "${job}_7"
    scontrol release "$job"
    wait_for "$job"
  else
    run_shards 0-6
  fi
}

# Shard I started by hand, as a node that comes back starts a stale copy,
# held once its run has ended (pty-hold.py). Sets held_pid; the terminal's
# helper is the coprocess HOLD.
start_held() {
  coproc HOLD { python3 "$here/pty-hold.py"; }
  local tty line
  read -r tty <&"${HOLD[0]}"
  korvane-run -p KorvaneExamples --shard "$1/8" --summary-json 'summaries/shard.{shard}.json' --trace "$tty" \
    examples/lines.json >"logs/held-$1.out" 2>&1 &
  held_pid=$!
  read -r line <&"${HOLD[0]}"
  [[ $line == held ]] || fail "shard $1 was never held: $(cat "logs/held-$1.out")"
}

# Lets the held shard go on ("drain") or fail ("close"); its exit status.
release_held() {
  echo "$1" >&"${HOLD[1]}"
  local status=0
  wait "$held_pid" || status=$?
  return "$status"
}

# The check fails, and a line of it matches the extended regular expression.
expect_check_says() {
  if korvane-run --merge summaries >check.out 2>&1; then
    fail "$case: the check passed: $(head -c 600 check.out)"
  fi
  grep -Eq "$1" check.out || fail "$case: the check does not say /$1/: $(head -c 1200 check.out)"
}

# As the check says: rerun the shards it lists.
rerun_listed() {
  local array
  array=$(sed -n 's/^korvane-run: rerun .*: --array=//p' check.out)
  [[ -n $array ]] || fail "$case: the check lists no shard to rerun: $(head -c 600 check.out)"
  run_shards "$array"
}

case_killed() {
  run_shards 0-1,3-7
  start_held 2
  kill -KILL "$held_pid"
  release_held close || true
  expect_check_says '^korvane-run: shard 2/8 unfinished \(shard\.2\.json\): it began at .* and never ended'
  rerun_listed
}

case_refused_at_configure() {
  rm lines.3.txt
  block_shard_3
  run_shards 0-7
  expect_check_says '^korvane-run: shard 3/8 failed \(shard\.3\.json\): .*lines\.3\.txt'
  rm -rf lines.3.txt
  rerun_listed
}

case_cancelled_pending() {
  run_all_but_7
  expect_check_says 'error: --merge summaries: shard\.[0-9]\.json and shard\.7\.json read different files as input\.txt'
  run_shards 7
}

case_input_replaced() {
  run_shards 2
  expect_check_says 'read different files as input\.txt .*: the input changed between them'
  run_shards 0-7
}

case_more_shards_before() {
  rm -f lines.*.txt summaries/*
  for i in $(seq 0 23); do
    korvane-run -p KorvaneExamples --shard "$i/24" --summary-json 'summaries/shard.{shard}.json' examples/lines.json \
      >/dev/null 2>&1
  done
  rm summaries/*
  make_input 400000 19
  run_shards 0-7
  expect_check_says "^korvane-run: .*/lines\.00\.txt belongs to no shard's summary"
  grep -q '^korvane-run: \.\.\. and 4 more files that are not this job'"'"'s$' check.out ||
    fail "$case: the check does not bound its list of 24 files: $(cat check.out)"
  rm lines.??.txt
}

case_output_removed() {
  run_shards 0-7
  rm lines.5.txt
  expect_check_says '^korvane-run: shard 5/8 completed \(shard\.5\.json\), but .*/lines\.5\.txt is missing'
  rerun_listed
}

case_stale_copy_ends_after_the_rerun() {
  run_shards 0-7
  start_held 3
  # The requeued shard 3 runs, and completes, while the stale copy is held.
  run_shards 3
  kill -TERM "$held_pid"
  if release_held close; then
    fail "$case: the stale copy succeeded: $(cat logs/held-3.out)"
  fi
}

case_summary_from_another_directory() {
  run_shards 0-7
  # The same job over the same input elsewhere, whose shard 3 summary is
  # copied here over this one's, with this shard's output gone.
  local elsewhere=$scratch/elsewhere
  cp -a . "$elsewhere"
  (cd "$elsewhere" && rm lines.*.txt && run_shards 3)
  rm lines.3.txt
  cp "$elsewhere/summaries/shard.3.json" summaries/
  expect_check_says "^korvane-run: shard 3/8 completed \(shard\.3\.json\), but its outputs \($elsewhere/lines\.\{shard\}\.txt\) are not where the other shards' are"
  rerun_listed
  rm -rf "$elsewhere"
}

case_warning_signal() {
  run_shards 0-1,3-7
  start_held 2
  kill "-$1" "$held_pid"
  release_held drain || fail "$case: the shard ended with $? on SIG$1: $(cat logs/held-2.out)"
}

make_input 400000 18
if [[ $runner == slurm ]]; then
  readme_block '`shards.sbatch`:' >shards.sbatch
else
  readme_block '`shard.sh`:' >shard.sh
fi
mkdir -p logs summaries
run_shards 0-7
expect_whole_job
base=$PWD

cases=(killed refused_at_configure cancelled_pending input_replaced more_shards_before output_removed
  stale_copy_ends_after_the_rerun summary_from_another_directory "warning_signal USR1" "warning_signal USR2" "warning_signal XCPU"
  "warning_signal QUIT" "warning_signal ALRM")
for case in "${cases[@]}"; do
  echo "case: $case"
  dir=$scratch/${case// /-}
  cp -a "$base" "$dir"
  cd "$dir"
  # This run reads another input than the earlier one, whose files are here.
  [[ $case == more_shards_before ]] || make_input 400000 19
  case_$case
  expect_whole_job
  cd "$base"
  rm -rf "$dir"
done
echo "${#cases[@]} stale directories under $runner: each named by the check, and whole after it was done as it said"
