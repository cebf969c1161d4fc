#!/usr/bin/env bash
# Every code block of the guide that follows a line "<!-- docs/nodes/FILE -->"
# is FILE as it is, and every example file is shown; with --shown-only (the
# README), only the files it shows are held to that.
#   blocks.sh GUIDE.md GUIDE_DIR [--shown-only]
set -u
guide=$1
dir=$2
shown_only=${3:-}
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each marked block into a file of its name.
awk -v out="$work" '
  /^<!-- docs\/nodes\/[^ ]+ -->$/ { name = $2; sub(/^docs\/nodes\//, "", name); want = 1; next }
  want && /^```/ { inside = 1; want = 0; printf "" > (out "/" name); next }
  inside && /^```$/ { inside = 0; close(out "/" name); next }
  inside { print >> (out "/" name) }
' "$guide"
for file in "$dir"/*.cxx "$dir"/*.json; do
  name=$(basename "$file")
  if [[ ! -f $work/$name ]]; then
    [[ $shown_only == --shown-only ]] && continue
    echo "$guide does not show docs/nodes/$name"
    failed=1
  elif ! diff -u "$file" "$work/$name" >/dev/null; then
    echo "$guide's block for $name differs from the file:"
    diff -u "$file" "$work/$name"
    failed=1
  fi
done
exit $failed
