#!/usr/bin/env bash
# The API reference builds from the installed headers without a warning. It
# is written into a directory of its own, so that it does not race a build of
# the `docs` target.
#   doxygen.sh DOXYGEN DOXYFILE
set -u
doxygen=$1
doxyfile=$2
if ! command -v "$doxygen" >/dev/null; then
  echo "no $doxygen: scripts/install-deps test installs it"
  exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
{ cat "$doxyfile"; echo "OUTPUT_DIRECTORY = $out"; echo "WARN_LOGFILE = $out/warnings.log"; } | "$doxygen" - || exit 1
if [[ -s $out/warnings.log ]]; then
  echo "Doxygen warned:"
  head -n 20 "$out/warnings.log"
  exit 1
fi
[[ -f $out/html/index.html ]] || { echo "no html/index.html"; exit 1; }
