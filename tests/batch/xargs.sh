#!/usr/bin/env bash
# The local form of the shards in docs/beyond-one-machine.md: shard.sh under xargs -P, one log per
# shard and the failed shards listed; shard 3 unable to write, the check
# naming it, the listed shards rerun, and the merged word count the input's.
#
#   xargs.sh BIN_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap 'rm -rf "$scratch"' EXIT

make_input
readme_block '`shard.sh`:' >shard.sh
[[ -s shard.sh ]] || fail "docs/beyond-one-machine.md holds no shard.sh"
mkdir -p logs summaries
block_shard_3
seq 0 7 | xargs -P 4 -n 1 sh shard.sh
for i in $(seq 0 7); do
  [[ -f logs/shard-$i.out ]] || fail "no log logs/shard-$i.out"
done
[[ $(cat failed.txt) == 3 ]] || fail "failed.txt lists $(cat failed.txt 2>/dev/null) rather than 3"
grep -q 'error: .*lines.3.txt' logs/shard-3.out || fail "shard 3's log does not say why: $(cat logs/shard-3.out)"
expect_check_names_shard_3

rm -rf lines.3.txt
mv failed.txt rerun.txt
xargs -P 4 -n 1 sh shard.sh <rerun.txt
[[ ! -e failed.txt ]] || fail "the rerun failed again: $(cat logs/shard-3.out)"
expect_whole_job
echo "8 shards under xargs -P, shard 3 rerun: $(wc -w <input.txt) words, as the input"
