#!/usr/bin/env bash
# The README's first graph is examples/pipeline.json as it is, and its small
# graph runs as the README shows it, with the example plugin and the guide's,
# and ends as the README says.
#   readme.sh KORVANE_RUN README.md GUIDE_PLUGIN
set -u
run=$1
readme=$2
plugin=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The JSON block after the line ending in `marker`.
block() {
  awk -v marker="$1" '
    !found && substr($0, length($0) - length(marker) + 1) == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$readme"
}
examples=$(dirname "$readme")/examples
diff -u "$examples/pipeline.json" <(block 'This is `examples/pipeline.json`:') ||
  { echo "the README's pipeline.json is not examples/pipeline.json"; exit 1; }
block '(`square.json`):' >"$work/square.json"
[[ -s $work/square.json ]] || { echo "no square.json in $readme"; exit 1; }
out=$(cd "$work" && "$run" -p KorvaneExamples -p "$plugin" square.json 2>&1) || { echo "square.json failed: $out"; exit 1; }
grep -qF 'OrderedSink "out": saw 1000 items, in order' <<<"$out" || { echo "not the README's ending: $out"; exit 1; }
