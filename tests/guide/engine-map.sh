#!/usr/bin/env bash
# Every file and directory that the maintainer's map (docs/engine.md) names
# in backticks exists in the tree, so that the map cannot point at a file
# that was renamed or removed.
#   engine-map.sh SOURCE_DIR
set -u
src=$1
failed=0
names=$(grep -o '`[A-Za-z0-9_./]*\.\(h\|cxx\|md\)`\|`[a-z]*/[a-z/]*/`' "$src/docs/engine.md" | tr -d '`' | sort -u)
for name in $names; do
  if [[ $name == */ ]]; then
    [[ -d $src/$name || -n $(find "$src" -path "$src/build*" -prune -o -type d -path "*/${name%/}" -print -quit) ]] ||
      { echo "docs/engine.md names $name, which is no directory of the tree"; failed=1; }
  elif [[ $name == XCat.h ]]; then
    continue  # the pattern of a category's header
  elif [[ -z $(find "$src" -path "$src/build*" -prune -o -type f -name "$(basename "$name")" -print -quit) ]]; then
    echo "docs/engine.md names $name, which is no file of the tree"
    failed=1
  fi
done
exit $failed
