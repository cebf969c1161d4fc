#!/usr/bin/env bash
# The Slurm script of docs/beyond-one-machine.md on a real single-node Slurm that this test starts
# and stops itself: munged, slurmctld and slurmd on 127.0.0.1, their state,
# spool, sockets and logs under a scratch directory, each stopped by its PID
# at the end, whatever happened. An array of 8 shards over a generated file
# with shard 3 unable to write; the check names it; `sbatch --array=3` reruns
# it; then the merged word count is the input's. The array and the merge job
# after it are submitted as the submit.sh of docs/beyond-one-machine.md does. Exits 77 (skipped)
# with one line saying why when the daemons cannot start here.
#
#   slurm.sh BIN_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/slurm-lab.sh"

make_input
readme_block '`shards.sbatch`:' >shards.sbatch
readme_block '`submit.sh`:' >submit.sh
[[ -s shards.sbatch && -s submit.sh ]] || fail "docs/beyond-one-machine.md holds no shards.sbatch or no submit.sh"
block_shard_3
sh submit.sh >/dev/null
# The array, and the check that runs once every task of it has ended.
wait_for
logs=(logs/shard-0.*.out)
job=${logs[0]#logs/shard-0.}
job=${job%.out}
grep -Eq '^korvane-run: shard 3/8 (failed|missing)' logs/merge.*.out ||
  fail "the merge job does not name shard 3: $(cat logs/merge.*.out)"
for i in $(seq 0 7); do
  [[ -f logs/shard-$i.$job.out ]] || fail "no log logs/shard-$i.$job.out: $(ls logs)"
done
grep -q 'run: wall=' "logs/shard-0.$job.out" || fail "shard 0's log has no run line: $(cat "logs/shard-0.$job.out")"
expect_check_names_shard_3

rm -rf lines.3.txt
array=$(sed -n 's/^korvane-run: rerun .*: //p' check.out)
rerun=$(sbatch --parsable "$array" shards.sbatch | cut -d';' -f1)
wait_for "$rerun"
[[ -f logs/shard-3.$rerun.out ]] || fail "the rerun wrote no logs/shard-3.$rerun.out: $(ls logs)"
expect_whole_job
echo "8 shards under Slurm, shard 3 rerun with $array: $(wc -w <input.txt) words, as the input"
