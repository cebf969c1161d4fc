#!/usr/bin/env bash
# The README's small graph runs as the README shows it, with the example
# plugin and the guide's, and ends as the README says.
#   readme.sh KORVANE_RUN README.md GUIDE_PLUGIN
set -u
run=$1
readme=$2
plugin=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The JSON block after the line that names square.json.
awk '/\(`square.json`\):$/ { found = 1; next }
     found && /^```/ { if (inside) exit; inside = 1; next }
     inside { print }' "$readme" >"$work/square.json"
[[ -s $work/square.json ]] || { echo "no square.json in $readme"; exit 1; }
out=$(cd "$work" && "$run" -p KorvaneExamples -p "$plugin" square.json 2>&1) || { echo "square.json failed: $out"; exit 1; }
grep -qF 'OrderedSink "out": saw 1000 items, in order' <<<"$out" || { echo "not the README's ending: $out"; exit 1; }
