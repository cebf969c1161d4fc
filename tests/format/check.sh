#!/usr/bin/env bash
# Every C++ file of ours is as clang-format writes it with the tree's
# .clang-format. The headers of the previous release under tests/compat are
# kept as they were shipped, and build directories are not ours.
#   check.sh CLANG_FORMAT SOURCE_DIR
set -u
clang_format=$1
src=$2
cd "$src" || exit 1
if ! command -v "$clang_format" >/dev/null; then
  echo "no $clang_format: scripts/install-deps installs it"
  exit 1
fi
failed=0
for top in */; do
  top=${top%/}
  [[ -f $top/CMakeCache.txt ]] && continue
  while IFS= read -r -d '' file; do
    if ! "$clang_format" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
      echo "$file is not formatted; clang-format -i $file gives:"
      "$clang_format" --style=file "$file" | diff "$file" - | head -n 20
      failed=1
    fi
  done < <(find "$top" -path 'tests/compat/headers-*' -prune -o -type f \( -name '*.h' -o -name '*.cxx' \) -print0)
done
exit $failed
