#!/usr/bin/env bash
# The guide's graphs give what the guide says they give.
#   run.sh KORVANE_RUN GUIDE_DIR
set -u
run=$1
dir=$2
failed=0
check() {
  local graph=$1 out
  shift
  # With the node lines shown: every node of the guide holds its instance name.
  out=$("$run" -p KorvaneGuideNodes "$dir/$graph" --set TbbDataFlowGraph.summary=2 2>&1) ||
    { echo "$graph failed: $out"; failed=1; return; }
  grep -F '"(unknown)"' <<<"$out" && { echo "$graph: a node without its name"; failed=1; }
  for line in "$@"; do
    grep -qF -- "$line" <<<"$out" || { echo "$graph: no \"$line\" in:"; echo "$out"; failed=1; }
  done
}
# v*v - v + v for v below 10, each twice, split by parity.
check graph.json 'Collect "even": 10 values, sum 240' 'Collect "odd": 10 values, sum 330'
check blocks.json 'BlockSum "s": sum 200000'
# The sum of 0 .. 9, once, after the last value.
check tally.json 'Collect "total": 1 values, sum 45'
# The configuration error the source raises.
out=$("$run" -p KorvaneGuideNodes --set Numbers:n.count=-1 "$dir/graph.json" 2>&1)
grep -qF 'Numbers "n": "count" must be >= 0, got -1' <<<"$out" || { echo "no refusal of -1: $out"; failed=1; }
exit $failed
