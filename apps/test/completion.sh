#!/usr/bin/env bash
# The bash completion as a shell uses it: options from the runner's help,
# values of -L, type names from the plugins on the line, JSON files.
#   completion.sh KORVANE_RUN COMPLETION_FILE CONFIGS_DIR
set -u
run=$1
source "$2"
cd "$3" || exit 1
failed=0

# Completes the last of the words given; prints the candidates on one line.
complete_words() {
  COMP_WORDS=("$run" "$@")
  COMP_CWORD=$#
  _korvane_run
  echo "${COMPREPLY[*]}"
}

expect() {
  local want=$1 got
  shift
  got=$(complete_words "$@")
  if [[ " $got " != *" $want "* ]]; then
    echo "completing '$*' gave '$got', without $want"
    failed=1
  fi
}

expect --max-in-flight --max-in
expect --no-progress --no
# A term too long for its column, its text on the next line.
expect --allow-unconfigured --allow-unc
expect -p -
expect debug -L de
expect CountingSource -p KorvaneExamples --describe Cou
expect CountingSource -pKorvaneExamples --set Cou
expect TbbFlow --app Tbb
expect nodes.json nod
expect RunnerProbes -p Runner
expect 'CountingSource:src.' probes.json --set Count
expect 'CountingSource:src.count=' probes.json --set CountingSource:src.c
expect 'Sticky:s.' -p RunnerProbes probes.json --set Sti
[[ $(complete_words --describe Cou) == "" ]] || { echo "a type of a plugin not on the line was offered"; failed=1; }
exit $failed
